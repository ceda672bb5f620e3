# quorbelix_add_plugin_checks(TARGET target [ARGUMENTS option...] [TIMEOUT seconds])
#
# Registers plugin-host check on the plugin library that TARGET builds as CTest tests, one for each
# group of checks: TARGET.check.exports, .description, .lifecycle, .factory, .object, .sort and
# .concurrency. Each runs `plugin-host check --filter 'GROUP.*' --junit FILE [option...] PLUGIN`,
# and passes when no check of its group fails (a check that does not apply to the plugin, such as
# the sort's for a plugin without the sort service, is no failure). FILE, TARGET-GROUP-checks.xml in
# the calling folder's build folder, is the group's JUnit report, for a CI system to read. The
# options go to every run: --seed 1 to draw the same inputs every time, --threads 4, --timeout 30.
# A cross build runs the validator through CMAKE_CROSSCOMPILING_EMULATOR (Wine, say), as CTest runs
# any program of the target system.
#
# TIMEOUT is each test's CTest time-out, 300 s unless given: the validator stops a check that
# hangs after its --timeout (10 s each), and the largest group, the sort's, has 11 checks; the rest
# is room for a loaded machine and for Wine. A test that reaches it (the validator itself stuck)
# fails as CTest's "Timeout". Raise it with --timeout or --repeat.
set(quorbelix_check_groups exports description lifecycle factory object sort concurrency)
set(quorbelix_plugin_checks_timeout 300)
set(quorbelix_host_checks_timeout 120)

# Sets `out` to the TIMEOUT the caller of `function` parsed into `prefix`_TIMEOUT, or to `default`
# when it gave none; a time-out is a number of seconds above 0.
macro(quorbelix_checks_timeout function prefix default out)
  if("TIMEOUT" IN_LIST ${prefix}_KEYWORDS_MISSING_VALUES)
    set(${prefix}_TIMEOUT "")
  elseif(NOT DEFINED ${prefix}_TIMEOUT)
    set(${prefix}_TIMEOUT ${default})
  endif()
  if(NOT ${prefix}_TIMEOUT MATCHES "^([0-9]+[.]?[0-9]*|[.][0-9]+)$" OR ${prefix}_TIMEOUT EQUAL 0)
    message(FATAL_ERROR "${function}: TIMEOUT takes a number of seconds above 0, not "
                        "'${${prefix}_TIMEOUT}'")
  endif()
  set(${out} ${${prefix}_TIMEOUT})
endmacro()

function(quorbelix_add_plugin_checks)
  cmake_parse_arguments(PARSE_ARGV 0 checks "" "TARGET;TIMEOUT" "ARGUMENTS")
  if(NOT checks_TARGET OR NOT TARGET "${checks_TARGET}" OR checks_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorbelix_add_plugin_checks(TARGET target [ARGUMENTS option...] "
                        "[TIMEOUT seconds]): a target of this project is needed, and nothing "
                        "else is taken ('${checks_TARGET}' ${checks_UNPARSED_ARGUMENTS})")
  endif()
  quorbelix_checks_timeout("quorbelix_add_plugin_checks(TARGET ${checks_TARGET})" checks
                           ${quorbelix_plugin_checks_timeout} timeout)
  foreach(group IN LISTS quorbelix_check_groups)
    add_test(NAME ${checks_TARGET}.check.${group}
             COMMAND Quorbelix::plugin-host check --filter "${group}.*"
                     --junit "${CMAKE_CURRENT_BINARY_DIR}/${checks_TARGET}-${group}-checks.xml"
                     ${checks_ARGUMENTS} $<TARGET_FILE:${checks_TARGET}>)
    set_tests_properties(${checks_TARGET}.check.${group} PROPERTIES TIMEOUT ${timeout})
  endforeach()
endfunction()

# quorbelix_add_host_checks(NAME name COMMAND command... [ARGUMENTS option...] [TIMEOUT seconds])
#
# Registers a CTest test, NAME, that runs a host under the host checker: COMMAND is the host and
# its arguments, naming the checker where the host takes its plugin
# (COMMAND my_host $<TARGET_FILE:Quorbelix::host-check> 3 1 2). The first word may be an
# executable target of this project. The test runs the command with QUORBELIX_HOST_CHECK_REPORT
# naming NAME-host-check.json in the calling folder's build folder, then
# `plugin-host host-report --junit NAME-host-checks.xml [option...]` on that report, which prints
# the failed checks and those with a warning, and writes the JUnit report beside it for a CI
# system to read. The test passes only when the report says no check failed and is complete (the
# host unloaded the library); the host's own exit status is shown, not judged. The options go to
# plugin-host host-report: --strict fails a warning too. In a cross build the host and plugin-host
# run through CMAKE_CROSSCOMPILING_EMULATOR (Wine, say). NAME is the test's name and the start of
# its files' names, so it holds none of ; / \ : * ? " < > |.
#
# TIMEOUT is how long the host may run, 120 s unless given: a host under the checker ends in a
# second or so, and the rest is room for a loaded machine and a Wine prefix made on first use. A
# host still running then is stopped, its report judged as it stands (incomplete), and the test
# fails saying so; CTest's own time-out for the test is a minute more, for plugin-host host-report.
set(quorbelix_checks_directory ${CMAKE_CURRENT_LIST_DIR})

function(quorbelix_add_host_checks)
  cmake_parse_arguments(PARSE_ARGV 0 checks "" "NAME;TIMEOUT" "COMMAND;ARGUMENTS")
  if(NOT checks_NAME OR NOT checks_COMMAND OR checks_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorbelix_add_host_checks(NAME name COMMAND command... "
                        "[ARGUMENTS option...] [TIMEOUT seconds]): a name and a command are "
                        "needed, and nothing else is taken ('${checks_NAME}' "
                        "${checks_UNPARSED_ARGUMENTS})")
  endif()
  # A ';' would make the name a CMake list, two names where CTest takes one; the rest cannot be
  # in a file name on every system.
  if(checks_NAME MATCHES ";")
    message(FATAL_ERROR "quorbelix_add_host_checks(NAME ${checks_NAME}): a test's name cannot hold "
                        "';', which CMake reads as a separator between two names")
  endif()
  if(checks_NAME MATCHES "[/\\:*?\"<>|]")
    message(FATAL_ERROR "quorbelix_add_host_checks(NAME ${checks_NAME}): the name cannot hold "
                        "'${CMAKE_MATCH_0}': it starts the names of the test's files "
                        "(${checks_NAME}-host-check.json), and no file's name can hold it on every "
                        "system")
  endif()
  if(checks_NAME MATCHES "]==]")
    message(FATAL_ERROR "quorbelix_add_host_checks(NAME ${checks_NAME}): the name holds ]==]")
  endif()
  quorbelix_checks_timeout("quorbelix_add_host_checks(NAME ${checks_NAME})" checks
                           ${quorbelix_host_checks_timeout} timeout)
  list(POP_FRONT checks_COMMAND program)
  if(TARGET "${program}")
    set(program $<TARGET_FILE:${program}>)
  endif()
  set(emulator "")
  if(CMAKE_CROSSCOMPILING)
    set(emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  # The command's words, each as a bracket argument, so that any text passes unchanged.
  set(settings "")
  foreach(variable emulator program checks_COMMAND checks_ARGUMENTS)
    string(APPEND settings "set(${variable}")
    foreach(word IN LISTS ${variable})
      if(word MATCHES "]==]")
        message(FATAL_ERROR "quorbelix_add_host_checks(${checks_NAME}): '${word}' holds ]==]")
      endif()
      string(APPEND settings " [==[${word}]==]")
    endforeach()
    string(APPEND settings ")\n")
  endforeach()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${checks_NAME})
  string(APPEND settings "set(plugin_host [==[$<TARGET_FILE:Quorbelix::plugin-host>]==])\n"
                         "set(report [==[${base}-host-check.json]==])\n"
                         "set(junit [==[${base}-host-checks.xml]==])\n"
                         "set(name [==[${checks_NAME}]==])\n"
                         "set(timeout ${timeout})\n"
                         "set(windows ${WIN32})\n")
  set(settings_file ${base}-host-check-$<CONFIG>.cmake)
  file(GENERATE OUTPUT ${settings_file} CONTENT "${settings}")
  add_test(NAME ${checks_NAME}
           COMMAND ${CMAKE_COMMAND} -DSETTINGS=${settings_file}
                   -P ${quorbelix_checks_directory}/QuorbelixHostCheckTest.cmake)
  string(REGEX REPLACE "[.].*$" "" whole_seconds "${timeout}")
  if(whole_seconds STREQUAL "")
    set(whole_seconds 0)
  endif()
  math(EXPR test_timeout "${whole_seconds} + 61")
  set_tests_properties(${checks_NAME} PROPERTIES TIMEOUT ${test_timeout})
endfunction()
