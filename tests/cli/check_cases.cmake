# plugin-host check: its command line. What it finds in plugins is tested in the parent folder.
quorbelix_cli_case(check_help 0 ARGUMENTS check --help STDOUT_MATCHES "^Usage: plugin-host check")
quorbelix_cli_case(check_list 0 ARGUMENTS check --list
                   STDOUT_MATCHES "^exports.resolve .*\nsort.calling-convention [^\n]*\n$")
quorbelix_cli_case(check_list_glob 0 ARGUMENTS check --list --filter "object.*"
                   STDOUT_MATCHES "^object.reference-count [^\n]*\nobject.query-declared-interface [^\n]*\nobject.query-unrelated-interface [^\n]*\n$")
quorbelix_cli_case(check_list_substring 0 ARGUMENTS check --list --filter cleanup --filter empty
                   STDOUT_MATCHES "^exports.callee-cleanup [^\n]*\nfactory.empty-identifier [^\n]*\n$")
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
