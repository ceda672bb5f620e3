# 32-bit Windows (i686) with the MinGW-w64 cross compilers, from Linux: the project's own Windows
# build, and the kit's, for a plugin or host of your own (lib/cmake/Quorbelix/mingw-w64-i686.cmake
# in the install and the zip):
#   cmake -S my_plugin -B build -DCMAKE_TOOLCHAIN_FILE=.../mingw-w64-i686.cmake -DQuorbelix_DIR=...
#
# The -posix variants (Debian's and Ubuntu's) use winpthread for std::thread and std::mutex, which
# GoogleTest needs; the -win32 ones have no threads in the standard library. Where the compilers
# carry no suffix, the plain names are taken.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(mingw_prefix i686-w64-mingw32)
# Headers and libraries come from the target's tree only (Debian's place for it); programs (the
# compilers, cmake, wine) from this system.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUORBELIX_MINGW_C_COMPILER NAMES ${mingw_prefix}-gcc-posix ${mingw_prefix}-gcc
             REQUIRED)
find_program(QUORBELIX_MINGW_CXX_COMPILER NAMES ${mingw_prefix}-g++-posix ${mingw_prefix}-g++
             REQUIRED)
find_program(QUORBELIX_MINGW_RC_COMPILER NAMES ${mingw_prefix}-windres REQUIRED)
set(CMAKE_C_COMPILER ${QUORBELIX_MINGW_C_COMPILER})
set(CMAKE_CXX_COMPILER ${QUORBELIX_MINGW_CXX_COMPILER})
set(CMAKE_RC_COMPILER ${QUORBELIX_MINGW_RC_COMPILER})

# ctest, and every test CMake registers (quorbelix_add_plugin_checks()'s too), runs the Windows
# programs through Wine when it is here; without it they build all the same. They run in a Wine
# prefix of the build tree's own, QUORBELIX_WINE_PREFIX (wine-prefix at the top of the build
# tree), whatever WINEPREFIX says, with its session kept between them: wine_run.sh, beside this
# file, says how.
find_program(QUORBELIX_WINE wine)
get_filename_component(quorbelix_wine_folder "${QUORBELIX_WINE}" DIRECTORY)
find_program(QUORBELIX_WINESERVER wineserver HINTS "${quorbelix_wine_folder}")
if(QUORBELIX_WINE AND QUORBELIX_WINESERVER)
  set(QUORBELIX_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
      "The Wine prefix the build's Windows programs run in")
  set(CMAKE_CROSSCOMPILING_EMULATOR /bin/sh "${CMAKE_CURRENT_LIST_DIR}/wine_run.sh"
      "${QUORBELIX_WINE_PREFIX}" "${QUORBELIX_WINE}" "${QUORBELIX_WINESERVER}")
elseif(QUORBELIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORBELIX_WINE})
endif()
