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
# programs through Wine when it is here; without it they build all the same.
find_program(QUORBELIX_WINE wine)
if(QUORBELIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORBELIX_WINE})
endif()
