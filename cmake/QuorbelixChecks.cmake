# quorbelix_add_plugin_checks(TARGET target [ARGUMENTS option...])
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
set(quorbelix_check_groups exports description lifecycle factory object sort concurrency)

function(quorbelix_add_plugin_checks)
  cmake_parse_arguments(PARSE_ARGV 0 checks "" "TARGET" "ARGUMENTS")
  if(NOT checks_TARGET OR NOT TARGET "${checks_TARGET}" OR checks_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorbelix_add_plugin_checks(TARGET target [ARGUMENTS option...]): "
                        "a target of this project is needed, and nothing else is taken "
                        "('${checks_TARGET}' ${checks_UNPARSED_ARGUMENTS})")
  endif()
  foreach(group IN LISTS quorbelix_check_groups)
    add_test(NAME ${checks_TARGET}.check.${group}
             COMMAND Quorbelix::plugin-host check --filter "${group}.*"
                     --junit "${CMAKE_CURRENT_BINARY_DIR}/${checks_TARGET}-${group}-checks.xml"
                     ${checks_ARGUMENTS} $<TARGET_FILE:${checks_TARGET}>)
  endforeach()
endfunction()
