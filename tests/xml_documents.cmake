# The Windows build's XML documents (xml_documents.h), written under the emulator, are well-formed
# XML 1.0 by libxml2's xmllint, run natively on what the Windows program wrote, and are the very
# bytes the native build writes, whose every text the native suite reads back with libxml2
# (xml_text_test). Without a native build only the first is checked, and the test says so.
#   -DEMULATOR=a|b -DPROGRAM=... -DNATIVE_PROGRAM=... -DXMLLINT=... -DWORK_DIRECTORY=...
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
file(MAKE_DIRECTORY "${WORK_DIRECTORY}/cross" "${WORK_DIRECTORY}/native")

function(write_documents folder)
  execute_process(COMMAND ${ARGN} "${WORK_DIRECTORY}/${folder}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}${err}")
  endif()
endfunction()

write_documents(cross ${EMULATOR} "${PROGRAM}")
file(GLOB documents RELATIVE "${WORK_DIRECTORY}/cross" "${WORK_DIRECTORY}/cross/*.xml")
list(SORT documents)
if(NOT documents)
  message(FATAL_ERROR "${PROGRAM} wrote no document")
endif()
foreach(document IN LISTS documents)
  execute_process(COMMAND "${XMLLINT}" --noout --nonet "${WORK_DIRECTORY}/cross/${document}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${document}, as the Windows build writes it, is not well-formed:\n${out}${err}")
  endif()
endforeach()

if(NOT EXISTS "${NATIVE_PROGRAM}")
  message(STATUS "no native xml_documents at ${NATIVE_PROGRAM}: build the native leg first; the "
                 "comparison with the native build skipped")
  return()
endif()
write_documents(native "${NATIVE_PROGRAM}")
file(GLOB native_documents RELATIVE "${WORK_DIRECTORY}/native" "${WORK_DIRECTORY}/native/*.xml")
list(SORT native_documents)
if(NOT documents STREQUAL native_documents)
  message(FATAL_ERROR "the Windows build writes '${documents}', the native one '${native_documents}'")
endif()
foreach(document IN LISTS documents)
  file(READ "${WORK_DIRECTORY}/cross/${document}" cross HEX)
  file(READ "${WORK_DIRECTORY}/native/${document}" native HEX)
  if(NOT cross STREQUAL native)
    message(FATAL_ERROR "${document} differs between the Windows build and the native one "
                        "(${WORK_DIRECTORY}/cross, ${WORK_DIRECTORY}/native)")
  endif()
endforeach()
message(STATUS "${documents}: well-formed, and as the native build writes them")
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
