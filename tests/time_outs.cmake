# Every test of a build has a time-out of its own: a TIMEOUT property above 0, as CTest lists it
# (ctest --show-only=json-v1, which also holds the tests GoogleTest programs are asked for when
# CTest runs). A test without one would wait for CTest's default, 10 000 000 s, when it hangs.
#   cmake -DBUILD_DIRECTORY=... -DCTEST=... -P time_outs.cmake
# Included, it gives quorbelix_check_time_outs(BUILD_DIRECTORY CTEST), which the tests that build a
# project of their own call on that project's build; it sets time_outs to the tests' names and
# time-outs, NAME=SECONDS each.
function(quorbelix_check_time_outs build_directory ctest)
  execute_process(COMMAND "${ctest}" --show-only=json-v1 WORKING_DIRECTORY "${build_directory}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest --show-only=json-v1 in ${build_directory} failed (${status}):\n"
                        "${errors}")
  endif()
  string(JSON tests GET "${listing}" tests)
  string(JSON count LENGTH "${tests}")
  if(count EQUAL 0)
    message(FATAL_ERROR "${build_directory} has no tests:\n${listing}")
  endif()
  set(without "")
  set(found "")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    # One test's entry, read from its own small text rather than from the whole listing each time.
    string(JSON test GET "${tests}" ${index})
    string(JSON name GET "${test}" name)
    set(timeout "")
    string(JSON properties ERROR_VARIABLE no_properties GET "${test}" properties)
    if(NOT no_properties)
      string(JSON property_count LENGTH "${properties}")
      if(property_count GREATER 0)
        math(EXPR last_property "${property_count} - 1")
        foreach(property RANGE ${last_property})
          string(JSON property_name GET "${properties}" ${property} name)
          if(property_name STREQUAL "TIMEOUT")
            string(JSON timeout GET "${properties}" ${property} value)
          endif()
        endforeach()
      endif()
    endif()
    if(NOT timeout MATCHES "^[0-9.]+$" OR NOT timeout GREATER 0)
      list(APPEND without "${name}")
    endif()
    # CTest writes a whole number of seconds as 300.0.
    string(REGEX REPLACE "[.]0*$" "" timeout "${timeout}")
    list(APPEND found "${name}=${timeout}")
  endforeach()
  if(without)
    list(LENGTH without without_count)
    list(JOIN without "\n  " listed)
    message(FATAL_ERROR "${without_count} of the ${count} tests of ${build_directory} have no "
                        "time-out of their own (TIMEOUT):\n  ${listed}")
  endif()
  message(STATUS "each of the ${count} tests of ${build_directory} has a time-out of its own")
  set(time_outs "${found}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  quorbelix_check_time_outs("${BUILD_DIRECTORY}" "${CTEST}")
endif()
