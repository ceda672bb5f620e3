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
if(expected)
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
