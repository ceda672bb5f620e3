# What the tests that build a project of their own against an install share: `run`, which fails the
# test with a command's output when the command fails, and the build installed to a new prefix with
# the options that find it there. For cmake -P scripts given BUILD_DIRECTORY, WORK_DIRECTORY and,
# for a cross build, TOOLCHAIN_FILE (whose copy in the install is the one used); sets `prefix` and
# `configure`, and empties WORK_DIRECTORY first.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix "${WORK_DIRECTORY}/prefix")
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
run("cmake --install" "${CMAKE_COMMAND}" --install "${BUILD_DIRECTORY}" --prefix "${prefix}")
if(TOOLCHAIN_FILE)
  # A cross build is configured with the toolchain file the install ships, as a user's is. It finds
  # packages in the target's own tree only; a package elsewhere is named.
  set(configure -DCMAKE_TOOLCHAIN_FILE=${prefix}/lib/cmake/Quorbelix/mingw-w64-i686.cmake
                -DQuorbelix_DIR=${prefix}/lib/cmake/Quorbelix)
  # Its programs run in the suite's Wine prefix, whose session is running, rather than in one of
  # the project's own made for the one run (package_contents tries that, as README.txt has it).
  if(DEFINED ENV{WINEPREFIX})
    list(APPEND configure -DQUORBELIX_WINE_PREFIX=$ENV{WINEPREFIX})
  endif()
else()
  set(configure -DCMAKE_PREFIX_PATH=${prefix})
endif()
