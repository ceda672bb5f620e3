# Under Wine, every test runs in one Wine prefix in the build tree (build/win32/wine-prefix for the
# win32 preset), whatever WINEPREFIX the caller's environment holds: running the tests, through
# the preset or with a bare ctest, never touches ~/.wine, nor the desktop's menus. Wine creates a
# missing prefix on first use, but several test processes starting at once on a fresh one trip
# over each other, so the test wine_prefix creates or updates it first, as the fixture every other
# test requires.
#
# quorbelix_tests_use_wine_prefix(): gives every test of the calling folder that prefix and the
# fixture; each folder that adds tests calls it after its last add_test. Elsewhere it does nothing.
set(quorbelix_wine_environment "")
if(WIN32 AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The Windows build's tests run under Wine, which is not found "
                      "(Debian: wine; scripts/install-dependencies win32)")
endif()
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  set(QUORBELIX_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix CACHE PATH
      "The Wine prefix the tests run in")
  set(quorbelix_wine_environment WINEPREFIX=${QUORBELIX_WINE_PREFIX} WINEDEBUG=-all
      # No prompt to install Wine's .NET and HTML engines into a new prefix, and no menu entries
      # or file associations written to the user's desktop.
      "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d")
  # The prefix's session (its server, and the services Wine starts in it) is begun here, its output
  # going nowhere, and kept for 60 s past its last program; the cleanup ends it. A session begun by
  # a test would hold that test's output open, and so keep ctest waiting for the test, as long as
  # any other test kept the session going: to its time-out on a busy run.
  # The toolchain file's emulator (wine_run.sh) begins it too, for any program that finds none.
  find_program(QUORBELIX_WINESERVER wineserver)
  if(QUORBELIX_WINESERVER)
    add_test(NAME wine_prefix
             COMMAND sh -c [["$1" -p60 </dev/null >/dev/null 2>&1
                            shift
                            "$@" wineboot --init </dev/null >/dev/null 2>wine_prefix.log ||
                              { status=$?; cat wine_prefix.log; exit $status; }]]
                     sh ${QUORBELIX_WINESERVER} ${CMAKE_CROSSCOMPILING_EMULATOR})
    # A session already over (no program for 60 s) is no failure.
    add_test(NAME wine_session_end COMMAND sh -c [["$1" -k; exit 0]] sh ${QUORBELIX_WINESERVER})
    set_tests_properties(wine_session_end PROPERTIES
      FIXTURES_CLEANUP wine_prefix ENVIRONMENT "${quorbelix_wine_environment}" TIMEOUT 60)
  else()
    add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
  endif()
  # A new prefix takes seconds to make, many more on a loaded machine.
  set_tests_properties(wine_prefix PROPERTIES
    FIXTURES_SETUP wine_prefix ENVIRONMENT "${quorbelix_wine_environment}" TIMEOUT 300)
endif()

function(quorbelix_tests_use_wine_prefix)
  if(NOT quorbelix_wine_environment)
    return()
  endif()
  get_directory_property(tests TESTS)
  if(tests)
    set_tests_properties(${tests} PROPERTIES
      FIXTURES_REQUIRED wine_prefix ENVIRONMENT "${quorbelix_wine_environment}")
  endif()
endfunction()
