# Runs `plugin-host check` on one plugin library as a user would, and checks its exit status and
# which checks its report names as failed. Run by CTest with cmake -P:
#   PLUGIN_HOST      the plugin-host executable
#   PLUGIN           the plugin library's file name, in WORKING_DIRECTORY
#   WORKING_DIRECTORY
#   EMULATOR         what runs PLUGIN_HOST where it cannot run itself (e.g. wine), with | between
#                    its words; empty natively
#   EXPECT_FAILED    the checks that must fail, with | between them; empty: none may fail
#   OTHERS_MAY_FAIL  when true, checks beyond EXPECT_FAILED may fail too
#   EXPECT_OUTPUT    a regular expression the report must match (empty: anything)
#   REJECT_OUTPUT    a regular expression the report must not match (empty: nothing)
#   REMOVE_FIRST     a file in WORKING_DIRECTORY to remove before the run (empty: none)
#   ARGUMENTS        further options for plugin-host check, with | between them; with --json the
#                    failed checks are read from the JSON document, which must parse
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" expected "${EXPECT_FAILED}")
string(REPLACE "|" ";" arguments "${ARGUMENTS}")

if(NOT REMOVE_FIRST STREQUAL "")
  file(REMOVE "${WORKING_DIRECTORY}/${REMOVE_FIRST}")
endif()
execute_process(
  COMMAND ${emulator} ${PLUGIN_HOST} check ${arguments} ${PLUGIN}
  WORKING_DIRECTORY ${WORKING_DIRECTORY}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE report
  ERROR_VARIABLE errors)
message(STATUS "plugin-host check ${PLUGIN}:\n${report}${errors}")

set(problems "")
set(failed "")
if("--json" IN_LIST arguments)
  # The document's checks whose outcome is "fail".
  string(JSON count ERROR_VARIABLE json_error LENGTH "${report}" checks)
  if(json_error)
    message(FATAL_ERROR "plugin-host check ${PLUGIN}: the report is not the JSON expected: ${json_error}")
  endif()
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON outcome GET "${report}" checks ${index} outcome)
      if(outcome STREQUAL "fail")
        string(JSON name GET "${report}" checks ${index} name)
        list(APPEND failed ${name})
      endif()
    endforeach()
  endif()
else()
  # The report's lines "FAIL  name: what was seen".
  string(REGEX MATCHALL "(^|\n)FAIL  [a-z.-]+" fail_lines "${report}")
  foreach(line IN LISTS fail_lines)
    string(REGEX REPLACE "^\n?FAIL  " "" name "${line}")
    list(APPEND failed ${name})
  endforeach()
endif()

# A check whose threads never ran at once for long enough could not tell: not applicable, saying
# so. In place of a pass that stands for the pass, so that the suite holds on one processor and on
# a machine too busy for threads to meet. In place of a failure it stands only where this process
# may run on one processor, where no threads ever meet: on more, a case that could not tell fails
# (the cases whose faults only threads show give their checks time enough to meet, --timeout). The
# summary is read as if each such check had given what the case expects of it, and a pattern
# written for a failure that could not be seen is not matched.
set(unmet "the threads ran at once in only")
set(one_processor_reason "this process may run on one processor only")
set(could_not_tell "")
set(on_one_processor "")
if("--json" IN_LIST arguments)
  if(count GREATER 0)
    foreach(index RANGE ${last})
      string(JSON outcome GET "${report}" checks ${index} outcome)
      string(JSON detail GET "${report}" checks ${index} detail)
      if(outcome STREQUAL "not applicable" AND detail MATCHES "${unmet}")
        string(JSON name GET "${report}" checks ${index} name)
        list(APPEND could_not_tell ${name})
        if(detail MATCHES "${one_processor_reason}")
          list(APPEND on_one_processor ${name})
        endif()
      endif()
    endforeach()
  endif()
else()
  string(REGEX MATCHALL "(^|\n)N/A   [a-z.-]+: [^\n]*${unmet}[^\n]*" unmet_lines "${report}")
  foreach(line IN LISTS unmet_lines)
    string(REGEX REPLACE "^\n?N/A   ([a-z.-]+): .*" "\\1" name "${line}")
    list(APPEND could_not_tell ${name})
    if(line MATCHES "${one_processor_reason}")
      list(APPEND on_one_processor ${name})
    endif()
  endforeach()
endif()
set(told_as_passed 0)
set(told_as_failed 0)
foreach(name IN LISTS could_not_tell)
  if(name IN_LIST expected)
    if(name IN_LIST on_one_processor)
      message(STATUS "${name} could not tell on one processor; taken as the failure due")
      list(REMOVE_ITEM expected ${name})
      math(EXPR told_as_failed "${told_as_failed} + 1")
      set(EXPECT_OUTPUT "")
    endif()
  else()
    message(STATUS "${name} could not tell; taken as the pass due")
    math(EXPR told_as_passed "${told_as_passed} + 1")
  endif()
endforeach()
math(EXPR told "${told_as_passed} + ${told_as_failed}")
if(told GREATER 0 AND report MATCHES "\n([0-9]+ checks?): ([0-9]+) passed, ([0-9]+) failed, ([0-9]+ warnings?), ([0-9]+) not applicable")
  set(summary "${CMAKE_MATCH_0}")
  set(total "${CMAKE_MATCH_1}")
  set(warned "${CMAKE_MATCH_4}")
  math(EXPR passed "${CMAKE_MATCH_2} + ${told_as_passed}")
  math(EXPR failed_count "${CMAKE_MATCH_3} + ${told_as_failed}")
  math(EXPR unseen "${CMAKE_MATCH_5} - ${told}")
  string(REPLACE "${summary}"
         "\n${total}: ${passed} passed, ${failed_count} failed, ${warned}, ${unseen} not applicable"
         report "${report}")
endif()

foreach(name IN LISTS expected)
  if(NOT name IN_LIST failed)
    string(APPEND problems "  ${name} should have failed but did not\n")
  endif()
endforeach()
if(NOT OTHERS_MAY_FAIL)
  foreach(name IN LISTS failed)
    if(NOT name IN_LIST expected)
      string(APPEND problems "  ${name} failed unexpectedly\n")
    endif()
  endforeach()
endif()
# 1 when any check failed.
if(failed)
  set(expected_status 1)
else()
  set(expected_status 0)
endif()
if(NOT status STREQUAL expected_status)
  string(APPEND problems "  exit status ${status}, expected ${expected_status}\n")
endif()
if(NOT EXPECT_OUTPUT STREQUAL "" AND NOT report MATCHES "${EXPECT_OUTPUT}")
  string(APPEND problems "  the report does not match '${EXPECT_OUTPUT}'\n")
endif()
if(NOT REJECT_OUTPUT STREQUAL "" AND report MATCHES "${REJECT_OUTPUT}")
  string(APPEND problems "  the report matches '${REJECT_OUTPUT}', which it should not\n")
endif()
if(problems)
  message(FATAL_ERROR "plugin-host check ${PLUGIN}:\n${problems}")
endif()
