# plugin-host tried as a careless user and a hostile plugin would: input, patterns and paths of any
# shape get a prompt, clear error in bounded memory, and an interrupt ends every process it started.

# quorbelix_shell_case(NAME SCRIPT EXPECTED): runs `sh -c SCRIPT` with plugin-host, under the
# emulator, as "$@"; what it prints, standard error included, must match EXPECTED.
function(quorbelix_shell_case name script expected)
  add_test(NAME cli.${name}
           COMMAND sh -c "${script}" sh ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:plugin-host>)
  set_tests_properties(cli.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}" TIMEOUT 120)
endfunction()

# A word on standard input that never ends is refused once it is too long to be a value.
quorbelix_shell_case(endless_standard_input "\"$@\" - </dev/zero; echo \"status $?\""
  "plugin-host: standard input, line 1: '(\\\\x00)+\\.\\.\\.' is not a 32-bit integer[^\n]*\nTry 'plugin-host --help'.\nstatus 2\n$")
# Values without end fill memory: a message and a status of their own, not an uncaught exception.
# Natively within a limit (which a sanitizer's reserved shadow memory would not fit); the 32-bit
# Windows program runs out of its address space first.
if(CMAKE_CROSSCOMPILING)
  quorbelix_shell_case(out_of_memory "yes 1 | \"$@\" -; echo \"status $?\""
    "plugin-host: out of memory\nstatus 10\n$")
  # About a gigabyte of input parsed under Wine: 20 s alone, over two minutes beside the rest of
  # the suite on a loaded machine.
  set_tests_properties(cli.out_of_memory PROPERTIES TIMEOUT 400)
elseif(QUORBELIX_SANITIZERS STREQUAL "")
  quorbelix_shell_case(out_of_memory "ulimit -v 200000; yes 1 | \"$@\" -; echo \"status $?\""
    "plugin-host: out of memory\nstatus 10\n$")
  # In a check's process the validator's running out of memory is its own finding, not a line in
  # the plugin's output (its standard error).
  quorbelix_shell_case(check_out_of_memory
    "ulimit -v 400000; \"$@\" check --filter lifecycle.start-stop $<TARGET_FILE:exhausts_memory_plugin>; echo \"status $?\""
    "^plugin-host check [^\n]+\nFAIL  lifecycle.start-stop-call-nothing: ran out of memory; last seen: [^\n]+\n1 check: 0 passed, 1 failed[^\n]*\nstatus 1\n$")
endif()

# The demo prints a plugin's texts, acknowledgement and log lines escaped, as the validator's report
# does: a line end, ESC or a C1 control in them can neither start a line that passes for the
# demo's own nor drive the terminal.
quorbelix_cli_case(demo_escapes_plugin_texts 0 ARGUMENTS --plugin $<TARGET_FILE:hostile_texts_plugin> 3 1 2
                   STDOUT expected_hostile_demo.txt STDOUT_REJECTS "(^|[\n\r])Sorted: 0 forged")

# A plugin path that is no regular file is refused, its kind named, before the loader sees it (a
# loader handed a FIFO waits for a writer).
quorbelix_cli_case(plugin_is_a_directory 3 ARGUMENTS --plugin ${CMAKE_CURRENT_SOURCE_DIR} 1
                   STDERR_MATCHES "^plugin-host: cannot load plugin library '[^']+cli': it is a directory, not a file\n$")
quorbelix_cli_case(check_plugin_is_a_device 3 ARGUMENTS check /dev/null
                   STDERR_MATCHES "^plugin-host check: cannot load plugin library '[^']+null': it is a device, not a file\n$")
quorbelix_shell_case(plugin_is_a_fifo
  "fifo=fifo-$$; mkfifo $fifo; \"$@\" --plugin $fifo 1; demo=$?; \"$@\" check $fifo; check=$?; rm -f $fifo; echo \"status $demo $check\""
  "^plugin-host: cannot load plugin library '[^']+fifo-[0-9]+': it is a FIFO, not a file\nplugin-host check: cannot load plugin library '[^']+fifo-[0-9]+': it is a FIFO, not a file\nstatus 3 3\n$")

# A library that crashes the loader does not load (none of its code has run): natively an ELF cut
# at 4 KiB, whose segments the loader maps beyond the file's end; on Windows a DLL whose import
# names its DLL outside every section, which Wine's loader reads unchecked. The demo, the
# validator, and the validator in one process each say so with the fault, status 3, and the
# validator runs no check.
if(CMAKE_CROSSCOMPILING)
  set(loader_crashing_plugin ${CMAKE_CURRENT_BINARY_DIR}/import_name_outside_image.dll)
  add_custom_command(OUTPUT ${loader_crashing_plugin}
                     COMMAND ${CMAKE_COMMAND} -DIMAGE=$<TARGET_FILE:Quorbelix>
                             -DOUTPUT=${loader_crashing_plugin}
                             -P ${CMAKE_CURRENT_SOURCE_DIR}/import_name_outside_image.cmake
                     DEPENDS Quorbelix ${CMAKE_CURRENT_SOURCE_DIR}/import_name_outside_image.cmake)
  set(loader_fault "exception 0xC0000005 \\(access violation\\)")
else()
  set(loader_crashing_plugin ${CMAKE_CURRENT_BINARY_DIR}/cut_at_4_kib.so)
  add_custom_command(OUTPUT ${loader_crashing_plugin}
                     COMMAND head -c 4096 $<TARGET_FILE:Quorbelix> > ${loader_crashing_plugin}
                     DEPENDS Quorbelix)
  set(loader_fault "signal 7 \\(Bus error\\)")
endif()
add_custom_target(loader_crashing_plugin ALL DEPENDS ${loader_crashing_plugin})
get_filename_component(crashing_name ${loader_crashing_plugin} NAME)
string(REPLACE "." "\\." crashing_name "${crashing_name}")
set(not_loaded "cannot load plugin library '[^']+${crashing_name}': loading it crashed: ${loader_fault}\r?\n")
set(child_not_loaded "${not_loaded}")
if(QUORBELIX_SANITIZERS)
  # A sanitizer's own handler may take the fault in the check's process and end it with a status.
  set(child_not_loaded "cannot load plugin library '[^']+${crashing_name}': loading it (crashed: ${loader_fault}|ended with exit status [0-9]+ before giving a result)\r?\n")
endif()
quorbelix_shell_case(loader_crashes
  "{ \"$@\" --plugin ${loader_crashing_plugin} 1; echo \"status $?\"; \"$@\" check --junit loader_crashes.xml ${loader_crashing_plugin}; echo \"status $?\"; grep -c '<testcase ' loader_crashes.xml; grep -o 'name=\"plugin.loads\"' loader_crashes.xml; \"$@\" check --in-process ${loader_crashing_plugin}; echo \"status $?\"; } >loader_crashes.out 2>&1; cat loader_crashes.out"
  "^plugin-host: ${not_loaded}status 3\nplugin-host check: ${child_not_loaded}status 3\n1\nname=\"plugin.loads\"\nplugin-host check: ${not_loaded}status 3\n$")

# The JUnit file's path, where a FIFO or a link stands, is refused with its path and the reason,
# and left as it is (the link's target unchanged); the status says the report was not written.
# (Here and above, what the programs print goes through a file: a process Wine starts and leaves
# running, its server, must not hold the test's own output open.)
# Wine shows a link to a Windows program as the file it points to (a rename then replaces the link
# itself, never its target): the link is tried natively only.
set(junit_refusals "fifo:FIFO")
if(NOT CMAKE_CROSSCOMPILING)
  list(APPEND junit_refusals "link:symbolic link")
endif()
set(junit_kinds "")
set(junit_expected "")
foreach(refusal IN LISTS junit_refusals)
  string(REPLACE ":" ";" refusal "${refusal}")
  list(GET refusal 0 kind)
  list(GET refusal 1 words)
  string(APPEND junit_kinds " ${kind}")
  string(APPEND junit_expected "plugin-host check: cannot write the JUnit report to 'junit-[0-9]+\\.${kind}': it is a ${words}, not a file\r?\nstatus 4\n")
endforeach()
quorbelix_shell_case(check_junit_not_a_file
  "j=junit-$$; mkfifo $j.fifo; echo kept >$j.victim; ln -s $j.victim $j.link; for to in${junit_kinds}; do \"$@\" check --filter factory.empty --junit $j.$to $<TARGET_FILE:Quorbelix> >/dev/null 2>$j.err; echo \"status $?\" >>$j.err; cat $j.err; done; test -p $j.fifo && test -L $j.link && cat $j.victim; rm -f $j.fifo $j.link $j.victim $j.err"
  "^${junit_expected}kept\n$")

# A pattern that backtracking would take exponential time over (12 pairs took 35 s; this would not
# end) is matched in time bounded by the lengths; the time-out is far above the few milliseconds due.
string(REPEAT "*?" 40 pathological)
quorbelix_cli_case(check_filter_pathological 2 ARGUMENTS check --list --filter "${pathological}*#"
                   STDERR_MATCHES "no check matches the filter")
set_tests_properties(cli.check_filter_pathological PROPERTIES TIMEOUT 20)

# plugin-host interrupted, the signal sent to it alone: it ends with the interrupt's status and no
# check's process outlives it, not even when it is killed outright (natively the system ends each
# child with its parent; on Windows the child's job object ends with the parent's last handle).
find_program(QUORBELIX_BASH bash)
if(QUORBELIX_BASH)
  foreach(signal_status INT:130 TERM:143 HUP:129 KILL:137)
    string(REPLACE ":" ";" signal_status "${signal_status}")
    list(GET signal_status 0 signal)
    list(GET signal_status 1 status)
    string(TOLOWER "${signal}" name)
    add_test(NAME cli.check_interrupted_by_${name}
             COMMAND ${QUORBELIX_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/interrupt_case.sh ${signal}
                     ${status} $<TARGET_FILE:hangs_in_service_start_plugin> child
                     ${CMAKE_CROSSCOMPILING_EMULATOR} -- $<TARGET_FILE:plugin-host> check
                     --timeout 60 --filter lifecycle.start-stop-call-nothing PLUGIN_COPY)
    set_tests_properties(cli.check_interrupted_by_${name} PROPERTIES TIMEOUT 60)
  endforeach()
  # ThreadSanitizer delivers a signal only when the program next enters one of its interceptors,
  # which the sort's loop never does: there the interrupt would wait for the sort's end.
  if(NOT QUORBELIX_SANITIZERS MATCHES "thread")
    add_test(NAME cli.demo_interrupted
             COMMAND ${QUORBELIX_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/interrupt_case.sh INT 130
                     $<TARGET_FILE:Quorbelix> input ${CMAKE_CROSSCOMPILING_EMULATOR} --
                     $<TARGET_FILE:plugin-host> --progress --plugin PLUGIN_COPY -)
    set_tests_properties(cli.demo_interrupted PROPERTIES TIMEOUT 60)
  endif()
endif()

# A long sort says so on standard error, when asked or on a terminal, and on standard output is
# what any sort prints.
quorbelix_shell_case(long_sort_notice
  "seq 100000 -1 1 | \"$@\" --progress - | tail -n 1; echo \"status $?\""
  "^plugin-host: sorting 100000 values: 4999950000 decisions, about [0-9.]+ (s|min|h) here\nSorted: 1 2 3 [0-9 ]+ 99999 100000\nstatus 0\n$")
quorbelix_shell_case(long_sort_quiet_when_not_asked
  "seq 100000 -1 1 | \"$@\" - 2>&1 >/dev/null; echo \"status $?\""
  "^status 0\n$")

# What the command line gives comes back escaped too: an unknown option, an option's value, a path.
# The control is ESC c, which resets a terminal (a [ would open a bracket in CMake's lists).
string(ASCII 27 escape)
set(escaped "\\\\x1Bc")
quorbelix_cli_case(unknown_option_escaped 2 ARGUMENTS "--s${escape}ceed" 1
                   STDERR_MATCHES "^plugin-host: unknown option '--s${escaped}eed'")
quorbelix_cli_case(check_seed_escaped 2 ARGUMENTS check --seed "1${escape}c" plugin.so
                   STDERR_MATCHES "^plugin-host check: --seed takes [^\n]*, not '1${escaped}'\n")
quorbelix_cli_case(plugin_path_escaped 3 ARGUMENTS --plugin "no-such-${escape}c.so" 1
                   STDERR_MATCHES "^plugin-host: cannot load plugin library '[^']*no-such-${escaped}\\.so'[^\n]*\n$")
quorbelix_cli_case(report_path_escaped 3 ARGUMENTS host-report "no-such-${escape}c.json"
                   STDERR_MATCHES "^plugin-host host-report: cannot open the report 'no-such-${escaped}\\.json'\n$")

# A write past the file-size limit fails as any other write: said with its path and reason, the
# file of the writer's own removed, the old file left whole, the text report printed. Natively the
# programs stay within the limit themselves (plugin-host also ignores SIGXFSZ for its standard
# output); under Wine, whose process a Windows program cannot keep from that signal, with the signal
# ignored by the caller. The host checker, in a host's process, leaves the host's signals alone.
if(CMAKE_CROSSCOMPILING)
  set(size_limit "trap '' XFSZ; ulimit -f 4")
  set(too_large "[^\n]+")
else()
  set(size_limit "ulimit -f 4")
  set(too_large "File too large")
  # Standard output past the limit too: a write error of its own, not the end of the process.
  quorbelix_shell_case(check_output_past_the_file_size_limit
    "(ulimit -f 1; \"$@\" check --filter sort. $<TARGET_FILE:minimal_sort_plugin> >output-limit-$$.txt; echo \"status $?\") 2>&1; rm -f output-limit-$$.txt"
    "^plugin-host check: cannot write standard output\nstatus 4\n$")
endif()
quorbelix_shell_case(check_junit_past_the_file_size_limit
  "j=junit-limit-$$; echo old >$j.xml; (${size_limit}; \"$@\" check --filter sort. --junit $j.xml $<TARGET_FILE:minimal_sort_plugin>; echo \"status $?\") 2>&1; cat $j.xml; ls $j.xml.* 2>/dev/null; rm -f $j.xml $j.xml.*"
  "^plugin-host check: cannot write the JUnit report to '[^']*junit-limit-[0-9]+\\.xml': ${too_large}\nplugin-host check [^\n]+\n(PASS  sort[^\n]+\n)+11 checks: 11 passed, 0 failed[^\n]*\nstatus 4\nold\n$")
add_test(NAME cli.host_check_report_past_the_file_size_limit
         COMMAND sh -c "j=host-limit-$$; echo old >$j.json; (${size_limit}; QUORBELIX_HOST_CHECK_REPORT=$j.json \"$@\" $<TARGET_FILE:QuorbelixHostCheck> 3 1 2 >/dev/null; echo \"status $?\") 2>&1; cat $j.json; ls $j.json.* 2>/dev/null; rm -f $j.json $j.json.*"
                 sh ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:c_host>)
# On Windows the checker says so on the debugger's channel.
if(WIN32)
  set(host_limit_said "")
else()
  set(host_limit_said "QuorbelixHostCheck: cannot write the report file '[^']*host-limit-[0-9]+\\.json' that QUORBELIX_HOST_CHECK_REPORT names: File too large\n")
endif()
set_tests_properties(cli.host_check_report_past_the_file_size_limit PROPERTIES
  PASS_REGULAR_EXPRESSION "^${host_limit_said}status 0\nold\n$" TIMEOUT 120)
