# The C++ host (examples/cpp_host) as built outside the tree, from an install or from the zip: on
# Quorbelix it prints what the C host prints, byte for byte, and with the host checker loaded in
# Quorbelix's place the report holds no failure and no warning.
include(${CMAKE_CURRENT_LIST_DIR}/../c_host/output.cmake)

function(quorbelix_check_cpp_host program plugin checker emulator windows work_directory)
  quorbelix_check_c_host_output("${program}" "${plugin}" "${emulator}" "${windows}"
                                "${work_directory}")
  string(REPLACE ";" "|" emulator_words "${emulator}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DHOST=${program}" "-DARGUMENTS=${checker}|3|1|2"
                          "-DEMULATOR=${emulator_words}" "-DREPORT=${work_directory}/host-check.json"
                          -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../broken_hosts/run_host_check.cmake"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} with the host checker ${checker}:\n${out}${err}")
  endif()
endfunction()
