# Runs plugin-host once and checks what a user would see.
#   -DPROGRAM=...         the plugin-host executable
#   -DEMULATOR=...        how to run it (empty natively; wine for the Windows build)
#   -DARGUMENTS=a;b;c     its arguments
#   -DINPUT=...           text for its standard input (optional)
#   -DEXPECT_EXIT=N       the exit status it must end with
#   -DEXPECT_STDOUT=file  standard output must be exactly this file's bytes (optional)
#   -DSTDOUT_MATCHES=re   standard output must match (optional)
#   -DSTDOUT_REJECTS=re   standard output must not match (optional)
#   -DSTDERR_MATCHES=re   standard error must match (optional)
#   -DOUTPUT_TO=file      where standard output goes instead, e.g. /dev/full (optional)
#   -DWORKING_DIRECTORY=  the folder to run in (optional)
# A failing run must print nothing on standard output (a message on standard error says why),
# unless the case expects output: a failure found after the work is done.
set(input_file "${CMAKE_CURRENT_BINARY_DIR}/input-${EXPECT_EXIT}-${CASE}.txt")
file(WRITE "${input_file}" "${INPUT}")
# Through a file, compared byte for byte: execute_process and file(READ) as text both drop the CR of
# every CR LF, and a Windows program that translated its newlines must not pass for one that did
# not.
set(output_file "${CMAKE_CURRENT_BINARY_DIR}/output-${EXPECT_EXIT}-${CASE}.txt")
set(error_file "${CMAKE_CURRENT_BINARY_DIR}/error-${EXPECT_EXIT}-${CASE}.txt")
if(NOT DEFINED WORKING_DIRECTORY)
  set(WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endif()
set(program_output "${output_file}")
if(DEFINED OUTPUT_TO)
  set(program_output "${OUTPUT_TO}")
  file(WRITE "${output_file}" "")
endif()
execute_process(
  COMMAND ${EMULATOR} "${PROGRAM}" ${ARGUMENTS}
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  INPUT_FILE "${input_file}"
  RESULT_VARIABLE status
  OUTPUT_FILE "${program_output}"
  ERROR_FILE "${error_file}")
file(READ "${output_file}" out)
file(READ "${output_file}" out_bytes HEX)
file(READ "${error_file}" err)
file(REMOVE "${input_file}" "${output_file}" "${error_file}")

set(failures "")
if(NOT "${status}" STREQUAL "${EXPECT_EXIT}")
  string(APPEND failures "exit status ${status}, expected ${EXPECT_EXIT}\n")
endif()
if(DEFINED EXPECT_STDOUT)
  file(READ "${EXPECT_STDOUT}" expected HEX)
  if(NOT out_bytes STREQUAL expected)
    string(APPEND failures "standard output differs from ${EXPECT_STDOUT}\n")
  endif()
endif()
if(DEFINED STDOUT_MATCHES AND NOT out MATCHES "${STDOUT_MATCHES}")
  string(APPEND failures "standard output does not match '${STDOUT_MATCHES}'\n")
endif()
if(DEFINED STDOUT_REJECTS AND out MATCHES "${STDOUT_REJECTS}")
  string(APPEND failures "standard output matches '${STDOUT_REJECTS}', which it must not\n")
endif()
if(NOT EXPECT_EXIT EQUAL 0 AND NOT DEFINED STDOUT_MATCHES AND NOT out STREQUAL "")
  string(APPEND failures "a failing run printed on standard output\n")
endif()
if(DEFINED STDERR_MATCHES AND NOT err MATCHES "${STDERR_MATCHES}")
  string(APPEND failures "standard error does not match '${STDERR_MATCHES}'\n")
endif()
if(failures)
  message(FATAL_ERROR "plugin-host ${ARGUMENTS}\n${failures}--- stdout ---\n${out}--- stderr ---\n${err}")
endif()
