# plugin-host check: its command line. What it finds in plugins is tested in the parent folder.
quorbelix_cli_case(check_help 0 ARGUMENTS check --help STDOUT_MATCHES "^Usage: plugin-host check")
quorbelix_cli_case(check_list 0 ARGUMENTS check --list
                   STDOUT_MATCHES "^exports.resolve .*\nconcurrency.get-cpp-object [^\n]*\n$")
quorbelix_cli_case(check_list_glob 0 ARGUMENTS check --list --filter "object.*"
                   STDOUT_MATCHES "^object.reference-count [^\n]*\nobject.query-declared-interface [^\n]*\nobject.query-unrelated-interface [^\n]*\nobject.freed-at-zero [^\n]*\n$")
quorbelix_cli_case(check_list_substring 0 ARGUMENTS check --list --filter cleanup --filter empty
                   STDOUT_MATCHES "^exports.callee-cleanup [^\n]*\nfactory.empty-identifier [^\n]*\n$")
# --exclude leaves out what a filter would select, and what no filter selects: everything else.
quorbelix_cli_case(check_list_exclude 0 ARGUMENTS check --list --filter "object.*" --exclude query
                   --exclude freed
                   STDOUT_MATCHES "^object.reference-count [^\n]*\n$")
quorbelix_cli_case(check_exclude_everything 2 ARGUMENTS check --exclude . plugin
                   STDERR_MATCHES "no check matches the filter")
quorbelix_cli_case(check_bad_seed 2 ARGUMENTS check --seed -1 plugin
                   STDERR_MATCHES "--seed takes a whole number from 0 to 18446744073709551615, not '-1'")
quorbelix_cli_case(check_seed_beyond_64_bits 2 ARGUMENTS check --seed 18446744073709551616 plugin
                   STDERR_MATCHES "--seed takes a whole number")
quorbelix_cli_case(check_bad_repeat 2 ARGUMENTS check --repeat 0 plugin
                   STDERR_MATCHES "--repeat takes a whole number from 1 to 1000, not '0'")
quorbelix_cli_case(check_bad_threads 2 ARGUMENTS check --threads 1 plugin
                   STDERR_MATCHES "--threads takes a whole number from 2 to 64, not '1'")
quorbelix_cli_case(check_filter_matches_nothing 2 ARGUMENTS check --filter "x*" plugin
                   STDERR_MATCHES "no check matches the filter")
quorbelix_cli_case(check_without_plugin 2 ARGUMENTS check STDERR_MATCHES "no plugin library given")
quorbelix_cli_case(check_two_plugins 2 ARGUMENTS check a b STDERR_MATCHES "one plugin at a time")
quorbelix_cli_case(check_unknown_option 2 ARGUMENTS check --frobnicate plugin
                   STDERR_MATCHES "unknown option '--frobnicate'")
quorbelix_cli_case(check_bad_timeout 2 ARGUMENTS check --timeout 0 plugin
                   STDERR_MATCHES "--timeout takes a number of seconds from 0.001 to 86400, not '0'")
quorbelix_cli_case(check_missing_library 3
                   ARGUMENTS check ${CMAKE_CURRENT_BINARY_DIR}/no-such-plugin
                   STDERR_MATCHES "cannot load plugin library")
quorbelix_cli_case(check_option_with_value 0 ARGUMENTS check --list --filter=object.reference-count
                   STDOUT_MATCHES "^object.reference-count [^\n]*\n$")
quorbelix_cli_case(check_flag_with_value 2 ARGUMENTS check --list=yes
                   STDERR_MATCHES "--list takes no value")
quorbelix_cli_case(check_bad_timeout_attached 2 ARGUMENTS check --timeout=0.0001 plugin
                   STDERR_MATCHES "--timeout takes a number of seconds from 0.001 to 86400, not '0.0001'")
quorbelix_cli_case(check_help_says_timeout_range 0 ARGUMENTS check --help
                   STDOUT_MATCHES "--timeout SECONDS [^\n]*from\n *0.001 to 86400")
quorbelix_cli_case(check_json_list 0 ARGUMENTS check --json --list --filter exports.resolve
                   STDOUT_MATCHES "^{\n  \"checks\": \\[\n    {\"name\": \"exports.resolve\", \"description\": \"[^\"]+\"}\n  \\]\n}\n$")
quorbelix_cli_case(check_json_missing_library 3
                   ARGUMENTS check --json ${CMAKE_CURRENT_BINARY_DIR}/no-such-plugin
                   STDOUT_MATCHES "^{\n  \"validator\": {\"name\": \"plugin-host check\", \"version\": \"[0-9.]+\"},\n  \"platform\": \"[^\"]+\",\n  \"seed\": [0-9]+,\n  \"rounds\": 1,\n  \"plugin\": \"[^\"]+no-such-plugin\",\n  \"error\": \"cannot load plugin library[^\n]*\n  \"checks\": \\[\\],\n.*\"ok\": false\n}\n$"
                   STDERR_MATCHES "cannot load plugin library")
quorbelix_cli_case(check_output_not_written 4 ARGUMENTS check --list OUTPUT_TO /dev/full
                   STDERR_MATCHES "cannot write standard output")
# Under --in-process the results come as the checks run, so a crash or a time-out leaves those
# before it printed, and ends the run with one line.
if(QUORBELIX_SANITIZERS STREQUAL "")
  quorbelix_cli_case(check_in_process_crash 1 NO_VALGRIND
                     ARGUMENTS check --in-process --filter exports.resolve --filter sort.sorts-in-place
                               $<TARGET_FILE:crashes_in_sort_plugin>
                     STDOUT_MATCHES "^plugin-host check [^\n]+\nPASS  exports.resolve: [^\n]+\n$"
                     STDERR_MATCHES "^plugin-host check: the plugin crashed during sort.sorts-in-place: ${crash_text}\n$")
endif()
quorbelix_cli_case(check_in_process_timeout 1 NO_VALGRIND
                   ARGUMENTS check --in-process --timeout 1 --filter exports.resolve
                             --filter sort.negative-count $<TARGET_FILE:hangs_on_negative_count_plugin>
                   STDOUT_MATCHES "^plugin-host check [^\n]+\nPASS  exports.resolve: [^\n]+\nFAIL  sort.negative-count: timed out after 1 s; the run ends here\n$")
# A check whose needs the plugin does not meet is not applicable and says what is missing: an
# export, or a declared service of the kind it checks.
quorbelix_cli_case(check_needs_an_export 0
                   ARGUMENTS check --filter factory.long-identifier --filter object.reference-count
                             $<TARGET_FILE:missing_export_plugin>
                   STDOUT_MATCHES "\nN/A   object.reference-count: needs the missing export\\(s\\) GetCppObject\nN/A   factory.long-identifier: needs the missing export\\(s\\) GetCppObject\n")
quorbelix_cli_case(check_needs_a_sort_service 0
                   ARGUMENTS check --filter sort.report --filter object.reference-count
                             $<TARGET_FILE:minimal_plugin>
                   STDOUT_MATCHES "\nPASS  object.reference-count: {7C5E1F20-3B4A-4D2E-9F61-0A8B2C4D6E10}\nN/A   sort.report: the plugin declares no service with the interface ISortService\n")
# A mistyped option answered with the one meant.
quorbelix_cli_case(check_mistyped_option 2 ARGUMENTS check --lsit plugin
                   STDERR_MATCHES "^plugin-host check: unknown option '--lsit'; did you mean '--list'\\?\n")
# Misspelt exports: exports.resolve says what the library has in their place; the checks that call
# every export name the missing ones once each, once per check.
quorbelix_cli_case(check_misspelt_exports 1
                   ARGUMENTS check --filter "exports.*" $<TARGET_FILE:misspelt_exports_plugin>
                   STDOUT_MATCHES "\nFAIL  exports.resolve: not exported: InitializePlugin, [A-Za-z, ]*GetCppObject; the library exports [^\n]*'_GetCppObject(@4)?' instead, (a decorated name|decorated names)[^\n]*; the library exports 'initializeplugin(@4)?' instead, in another letter case[^\n]*\n(N/A   exports.callee-cleanup: [^\n]*|FAIL  exports.callee-cleanup: not exported: InitializePlugin[A-Za-z, ]*)\nFAIL  exports.callee-saved-registers: not exported: InitializePlugin[A-Za-z, ]*\n(N/A   exports.unaligned-stack: [^\n]*|FAIL  exports.unaligned-stack: not exported: InitializePlugin[A-Za-z, ]*)\n")
# --trace names each object by the order the check made it, also when a new object takes the
# memory of a freed one.
quorbelix_cli_case(check_trace_names_objects_in_order 0
                   ARGUMENTS check --trace --filter sort.has-service-false $<TARGET_FILE:Quorbelix>
                   STDOUT_MATCHES "returned object 1\n *host: object 1 AddRef\n.*returned object 2\n *host: object 2 AddRef\n.*returned object 3\n *host: object 3 AddRef\n")
