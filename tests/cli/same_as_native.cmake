# The Windows plugin-host, run under the emulator, prints the very bytes the native one prints for
# the same arguments, and ends with the same status.
#   -DEMULATOR=...  -DPROGRAM=...  -DNATIVE_PROGRAM=...  -DARGUMENTS=a;b;c
if(NOT EXISTS "${NATIVE_PROGRAM}")
  message(STATUS "no native plugin-host at ${NATIVE_PROGRAM}: build the native leg first; skipped")
  return()
endif()
# Through files, compared byte for byte: execute_process and file(READ) as text both drop the CR of
# every CR LF. The files are named for the run, so that cases running at once keep apart.
string(MD5 run "${PROGRAM};${ARGUMENTS}")
function(run_program name)
  set(out_file "${CMAKE_CURRENT_BINARY_DIR}/same_as_native-${run}-${name}.out")
  set(err_file "${CMAKE_CURRENT_BINARY_DIR}/same_as_native-${run}-${name}.err")
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_FILE "${out_file}"
                  ERROR_FILE "${err_file}")
  foreach(stream out err)
    file(READ "${${stream}_file}" text)
    file(READ "${${stream}_file}" bytes HEX)
    set(${name}_${stream} "${text}" PARENT_SCOPE)
    set(${name}_${stream}_bytes "${bytes}" PARENT_SCOPE)
  endforeach()
  file(REMOVE "${out_file}" "${err_file}")
  set(${name}_status "${status}" PARENT_SCOPE)
endfunction()
run_program(cross ${EMULATOR} "${PROGRAM}" ${ARGUMENTS})
run_program(native "${NATIVE_PROGRAM}" ${ARGUMENTS})
if(NOT cross_status STREQUAL native_status OR NOT cross_out_bytes STREQUAL native_out_bytes OR
   NOT cross_err_bytes STREQUAL native_err_bytes)
  message(FATAL_ERROR "plugin-host ${ARGUMENTS} differs from ${NATIVE_PROGRAM}\n"
                      "--- status ${cross_status}, native ${native_status}\n"
                      "--- stdout ---\n${cross_out}--- native stdout ---\n${native_out}"
                      "--- stderr ---\n${cross_err}--- native stderr ---\n${native_err}")
endif()
