# The native library exports the six names and nothing else, ServiceStop at ServiceStart's address.
#   -DNM=... -DLIBRARY=...
include(${CMAKE_CURRENT_LIST_DIR}/plugin_exports.cmake)
execute_process(COMMAND "${NM}" --dynamic --defined-only "${LIBRARY}"
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${error}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9a-f]+) ([A-Za-z]) (.+)$")
    list(APPEND names "${CMAKE_MATCH_3}")
    set(address_${CMAKE_MATCH_3} "${CMAKE_MATCH_1}")
  endif()
endforeach()
check_plugin_exports("${names}" "${address_ServiceStart}" "${address_ServiceStop}" "${listing}")
