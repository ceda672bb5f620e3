# The test quorbelix_add_host_checks() registers, run by CTest with cmake -P: the host under the
# host checker, then plugin-host host-report on the report it left. SETTINGS names the file the
# function generated: emulator, program, checks_COMMAND (the host's arguments), checks_ARGUMENTS
# (host-report's options), plugin_host, report, junit, name and timeout (the host's, in seconds).
cmake_minimum_required(VERSION 3.25)
include("${SETTINGS}")

# A report left by an earlier run must not pass for this one's.
file(REMOVE "${report}")
set(ENV{QUORBELIX_HOST_CHECK_REPORT} "${report}")
execute_process(COMMAND ${emulator} ${program} ${checks_COMMAND} RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT ${timeout})
# A host stopped at its time-out is judged on the report as it stands, which says what it did.
set(stopped "")
if(NOT status MATCHES "^[0-9]+$" AND status MATCHES "timeout")
  set(stopped "the host did not end within its time-out of ${timeout} s and was stopped")
  set(status "${stopped}")
else()
  set(status "exit status ${status}")
endif()
message(STATUS "${program}: ${status}\n${output}${errors}")
unset(ENV{QUORBELIX_HOST_CHECK_REPORT})

execute_process(COMMAND ${emulator} ${plugin_host} host-report --junit "${junit}" --name "${name}"
                        ${checks_ARGUMENTS} "${report}"
                RESULT_VARIABLE verdict OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}JUnit report: ${junit}")
if(stopped)
  message(FATAL_ERROR "${name}: ${stopped} (TIMEOUT of quorbelix_add_host_checks)")
endif()
if(NOT verdict EQUAL 0)
  message(FATAL_ERROR "${name}: the host checker's report has a failure, is incomplete or is "
                      "missing (plugin-host host-report: exit status ${verdict})")
endif()
