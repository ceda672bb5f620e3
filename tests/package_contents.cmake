# The zip for Windows users holds the library, plugin-host and the README at its top, and nothing
# else.
#   -DBUILD_DIRECTORY=...  -DWORK_DIRECTORY=...
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E chdir "${BUILD_DIRECTORY}"
                        cpack -G ZIP -B "${WORK_DIRECTORY}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB packages "${WORK_DIRECTORY}/*.zip")
list(LENGTH packages count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no zip (status ${status}):\n${out}${err}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${packages}"
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE err)
string(REPLACE "\n" ";" entries "${listing}")
list(REMOVE_ITEM entries "")
list(SORT entries)
set(expected Quorbelix.dll README.md plugin-host.exe)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "${packages} holds '${entries}', expected '${expected}'")
endif()
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
