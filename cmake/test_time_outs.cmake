# Every test of the suite, on every leg, has a time-out of its own (its TIMEOUT property), sized for
# its slowest run on a loaded machine: a test that hangs is then a failure that names it, never a
# run that waits for CTest's default of 10 000 000 s.
#
# quorbelix_tests_time_out(SECONDS): gives every test of the calling folder that has no TIMEOUT yet
# this one; each folder that adds tests calls it after its last add_test, with a time sized for the
# folder's tests, having set a longer one on each of its long tests. (Tests found by
# gtest_discover_tests when CTest runs are given theirs where they are discovered.)
#
# quorbelix_add_time_outs_check(): the test test_time_outs, which lists the build's tests as CTest
# sees them (ctest --show-only=json-v1, the discovered ones too) and fails naming each that has no
# time-out of its own (tests/time_outs.cmake). Called once, after every folder is added.
function(quorbelix_tests_time_out seconds)
  get_directory_property(tests TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
    endif()
  endforeach()
endfunction()

function(quorbelix_add_time_outs_check)
  add_test(NAME test_time_outs
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIRECTORY=${PROJECT_BINARY_DIR}
                   -DCTEST=${CMAKE_CTEST_COMMAND}
                   -P ${PROJECT_SOURCE_DIR}/tests/time_outs.cmake)
  # Listing the tests runs each GoogleTest program once to discover its cases, under a sanitizer
  # too.
  set_tests_properties(test_time_outs PROPERTIES TIMEOUT 300)
endfunction()
