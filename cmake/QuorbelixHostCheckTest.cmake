# The test quorbelix_add_host_checks() registers, run by CTest with cmake -P: the host under the
# host checker, then plugin-host host-report on the report it left. SETTINGS names the file the
# function generated: emulator, program, checks_COMMAND (the host's arguments), checks_ARGUMENTS
# (host-report's options), plugin_host, report, junit, name, timeout (the host's, in seconds) and
# windows (true for a Windows host).
# Included without SETTINGS it only defines quorbelix_host_ending(), which the project's own tests
# of the checker share.
cmake_minimum_required(VERSION 3.25)

# quorbelix_host_ending(OUT status report windows): how a host run under the host checker ended,
# in words, from its exit status (as execute_process gives it) and the report it left. A signal
# is a crash. So, on Windows, is an end that left the report incomplete, whatever the exit status
# says: the end of a Windows process unloads its libraries, and only a crash or a forced end skips
# that (under Wine a crash inside a library's unload ends no process, and the host may then exit
# with status 0).
function(quorbelix_host_ending out status report windows)
  set(complete ON)
  if(EXISTS "${report}")
    file(READ "${report}" text)
    string(JSON complete ERROR_VARIABLE error GET "${text}" complete)
    if(error)
      set(complete ON)
    endif()
  endif()
  if(NOT status MATCHES "^[0-9]+$")
    set(ended "it crashed: ${status}")
    if(NOT complete)
      string(APPEND ended ", before the library was unloaded")
    endif()
  elseif(complete)
    set(ended "exit status ${status}")
  elseif(windows)
    string(CONCAT ended "it crashed (or was ended by force), whatever its exit status (${status}) "
                        "says: the library was never unloaded, which the end of a Windows process "
                        "does")
  else()
    string(CONCAT ended "exit status ${status}, and the library was never unloaded: it crashed, or "
                        "ended without running the libraries' destructors")
  endif()
  set(${out} "${ended}" PARENT_SCOPE)
endfunction()

if(NOT DEFINED SETTINGS)
  return()
endif()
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
  set(ended "${stopped}")
else()
  quorbelix_host_ending(ended "${status}" "${report}" "${windows}")
endif()
message(STATUS "${program}: ${ended}\n${output}${errors}")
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
