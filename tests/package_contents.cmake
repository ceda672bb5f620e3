# The zip for Windows users holds, at its top, the library, plugin-host, the contract's headers,
# the C host and README.txt, and nothing else; and the C host builds from the zip's own files, as
# README.txt says, and runs on the zip's DLL.
#   -DBUILD_DIRECTORY=... -DWORK_DIRECTORY=... -DC_COMPILER=... -DEMULATOR=a|b
include(${CMAKE_CURRENT_LIST_DIR}/c_host/output.cmake)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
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
list(FILTER entries EXCLUDE REGEX "/$")
list(SORT entries)
set(expected
    Quorbelix.dll README.txt examples/c_host/CMakeLists.txt examples/c_host/c_host.c
    include/quorbelix/conventions.h include/quorbelix/quorbelix.h include/quorbelix/quorbelix.hpp
    plugin-host.exe)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "${packages} holds '${entries}', expected '${expected}'")
endif()

set(unpacked "${WORK_DIRECTORY}/unpacked")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E chdir "${unpacked}" "${CMAKE_COMMAND}" -E tar xf
                        "${packages}" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${packages}: ${err}")
endif()
# As README.txt says, from the folder the zip was unpacked into (with warnings as errors).
execute_process(COMMAND "${C_COMPILER}" -std=c99 -Wall -Wextra -pedantic -Werror -I include
                        examples/c_host/c_host.c -o c_host.exe
                WORKING_DIRECTORY "${unpacked}" RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the C host does not build from the zip's files:\n${out}${err}")
endif()
quorbelix_check_c_host_output("${unpacked}/c_host.exe" "${unpacked}/Quorbelix.dll" "${EMULATOR}"
                              ON "${WORK_DIRECTORY}/run")
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
