# A Windows image as a plain 32-bit Windows loads it, read with the toolchain's objdump:
#   -DOBJDUMP=...  -DIMAGE=...  [-DLIBRARY_NAME=Quorbelix.dll]
# It imports only from Windows' own libraries, so that it runs with nothing else installed: none
# of the compiler's runtime DLLs (libgcc_s, libstdc++, libwinpthread). With LIBRARY_NAME, it is the
# plugin library: its export directory names that module and exactly the six exports, undecorated,
# ServiceStop at ServiceStart's address.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/plugin_exports.cmake)
execute_process(COMMAND "${OBJDUMP}" -p "${IMAGE}"
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${IMAGE}: ${error}")
endif()
string(REPLACE "\n" ";" lines "${listing}")

set(windows_libraries advapi32.dll kernel32.dll msvcrt.dll ntdll.dll rpcrt4.dll shell32.dll
                      user32.dll)
set(imports "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" imported)
    list(APPEND imports "${imported}")
    if(NOT imported IN_LIST windows_libraries)
      message(FATAL_ERROR "${IMAGE} imports from ${CMAKE_MATCH_1}, which is not one of Windows' "
                          "own libraries (${windows_libraries})")
    endif()
  endif()
endforeach()
if(NOT imports)
  message(FATAL_ERROR "no imports found in the listing of ${IMAGE}:\n${listing}")
endif()
message(STATUS "${IMAGE} imports from: ${imports}")

if(NOT DEFINED LIBRARY_NAME)
  return()
endif()
set(module "")
set(names "")
set(in_names OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^Name[ \t]+[0-9a-f]+ (.+)$")
    set(module "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^[ \t]*\\[ *([0-9]+)\\] \\+base\\[ *[0-9]+\\] +([0-9a-f]+) Export RVA$")
    set(address_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_names ON)
  elseif(in_names AND line MATCHES "^[ \t]*\\[ *([0-9]+)\\] (.+)$")
    list(APPEND names "${CMAKE_MATCH_2}")
    set(address_of_${CMAKE_MATCH_2} "${address_${CMAKE_MATCH_1}}")
  elseif(in_names AND line STREQUAL "")
    set(in_names OFF)
  endif()
endforeach()
if(NOT module STREQUAL LIBRARY_NAME)
  message(FATAL_ERROR "the export directory names the module '${module}', expected "
                      "'${LIBRARY_NAME}'\n${listing}")
endif()
check_plugin_exports("${names}" "${address_of_ServiceStart}" "${address_of_ServiceStop}" "${listing}")
