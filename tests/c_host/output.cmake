# Runs the C host on a plugin with the values 5 -1 3 3 and compares its standard output, byte for
# byte, with expected_output.txt. The C host writes in text mode, as a C program does, so on
# Windows every line ends in CR LF there and the comparison expects exactly that.
function(quorbelix_check_c_host_output program plugin emulator windows work_directory)
  file(MAKE_DIRECTORY "${work_directory}")
  set(output_file "${work_directory}/output.txt")
  set(expected_file "${work_directory}/expected_output.txt")
  execute_process(COMMAND ${emulator} "${program}" "${plugin}" 5 -1 3 3
                  RESULT_VARIABLE status OUTPUT_FILE "${output_file}" ERROR_VARIABLE err)
  file(READ "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/expected_output.txt" expected)
  if(windows)
    string(REPLACE "\n" "\r\n" expected "${expected}")
  endif()
  file(WRITE "${expected_file}" "${expected}")
  file(READ "${expected_file}" expected_bytes HEX)
  file(READ "${output_file}" output_bytes HEX)
  file(READ "${output_file}" output)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT output_bytes STREQUAL expected_bytes)
    message(FATAL_ERROR "${program} ${plugin} 5 -1 3 3: exit status ${status}, standard output "
                        "differs from ${expected_file} or standard error not empty\n"
                        "--- stdout ---\n${output}--- stderr ---\n${err}")
  endif()
endfunction()

# Run alone: -DPROGRAM=... -DPLUGIN=... -DEMULATOR=... -DWINDOWS=ON|OFF -DWORK_DIRECTORY=...
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
  quorbelix_check_c_host_output("${PROGRAM}" "${PLUGIN}" "${EMULATOR}" "${WINDOWS}"
                                "${WORK_DIRECTORY}")
endif()
