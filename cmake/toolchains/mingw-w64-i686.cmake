# 32-bit Windows (i686) with Debian's MinGW-w64 cross compilers; the programs built run under Wine.
#
# The -posix variants use winpthread for std::thread and std::mutex, which GoogleTest needs; the
# -win32 variants have no threads in the standard library.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(mingw_prefix i686-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

# Headers and libraries come from the target's tree only; programs (cmake, wine) from this system.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest and the command-line cases run the Windows programs through Wine.
find_program(QUORBELIX_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORBELIX_WINE})
