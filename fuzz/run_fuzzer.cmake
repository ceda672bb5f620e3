# Runs one libFuzzer target for a bounded time: the test of the fuzz preset for that target.
#   -DFUZZER=...     the target
#   -DSEEDS=...      its committed seed corpus, left as it is
#   -DCORPUS=...     where the inputs it finds worth keeping go (the working corpus)
#   -DARTIFACTS=...  where an input that makes it fail goes
#   -DLOG=...        its whole output; the last line of the file LOG.result sums the run up
#   -DTIMEOUT=...    the test's time-out, in seconds
# QUORBELIX_FUZZ_SECONDS in the environment: seconds to run (60 when not set). The fuzzer is given
# those seconds and stopped, the run failed, if it has not ended a minute and a half past them:
# before the test's time-out (two minutes past them when the build was configured with them), so
# that the run says what happened.
# Fails when the target crashes, leaks or breaks a check, naming the input that did it, which the
# target replays when given that file as its argument.
set(seconds "$ENV{QUORBELIX_FUZZ_SECONDS}")
if(seconds STREQUAL "")
  set(seconds 60)
endif()
if(NOT seconds MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "QUORBELIX_FUZZ_SECONDS is '${seconds}', not a whole number of seconds")
endif()
math(EXPR bound "${seconds} + 90")
if(bound GREATER_EQUAL TIMEOUT)
  message(FATAL_ERROR "QUORBELIX_FUZZ_SECONDS is ${seconds}, more than this build's tests allow "
                      "(their time-out is ${TIMEOUT} s): configure the build again with it set "
                      "(scripts/fuzz ${seconds} does)")
endif()
get_filename_component(name "${FUZZER}" NAME_WE)
file(MAKE_DIRECTORY "${CORPUS}" "${ARTIFACTS}")
file(REMOVE "${LOG}.result")

execute_process(
  COMMAND "${FUZZER}" -max_total_time=${seconds} -timeout=10 -print_final_stats=1
          "-artifact_prefix=${ARTIFACTS}/" "${CORPUS}" "${SEEDS}"
  OUTPUT_FILE "${LOG}" ERROR_FILE "${LOG}"
  RESULT_VARIABLE status TIMEOUT ${bound})
set(failure "exit status ${status}")
if(NOT status MATCHES "^[0-9]+$" AND status MATCHES "timeout")
  set(failure "stopped: it had not ended ${bound} s after it began, for ${seconds} s of fuzzing")
endif()

# Read as one text: the fuzzer's lines hold brackets and semicolons, which a CMake list would not
# keep apart.
file(READ "${LOG}" output)
set(executions "?")
if(output MATCHES "stat::number_of_executed_units: *([0-9]+)")
  set(executions ${CMAKE_MATCH_1})
endif()
set(crashing_input "(none written; see ${LOG})")
if(output MATCHES "Test unit written to ([^\n]*)")
  set(crashing_input "${CMAKE_MATCH_1}")
endif()

if(status EQUAL 0)
  file(GLOB kept "${CORPUS}/*")
  list(LENGTH kept kept_count)
  set(result "${name}: ${executions} executions in ${seconds} s, no findings (${kept_count} inputs in its corpus)")
  message("${result}")
  file(WRITE "${LOG}.result" "${result}\n")
else()
  # The end of the output, where the fuzzer says what it found.
  string(LENGTH "${output}" length)
  set(start 0)
  if(length GREATER 4000)
    math(EXPR start "${length} - 4000")
  endif()
  string(SUBSTRING "${output}" ${start} -1 tail)
  set(result "${name}: FAILED (${failure}) after ${executions} executions; crashing input: ${crashing_input}")
  file(WRITE "${LOG}.result" "${result}\n")
  message("${tail}")
  message(FATAL_ERROR "${result}")
endif()
