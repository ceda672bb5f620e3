# What the build's target system is, decided once here for every folder.
#
# QUORBELIX_WIN32_GNU: 32-bit Windows with a GNU-style compiler and the GNU assembler (MinGW-w64).
# There the component convention is __stdcall, which the stack-measuring thunk (GNU assembly) can
# tell apart from caller cleanup, and the compiler takes the flags of compiler_flags.cmake. MSVC's
# 32-bit build is Windows too but has neither, so it builds and tests without them.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4 AND NOT MSVC)
  set(QUORBELIX_WIN32_GNU TRUE)
else()
  set(QUORBELIX_WIN32_GNU FALSE)
endif()

# QUORBELIX_SYSTEM_FOLDER: where platform/ and test_support/ keep their calls into the system:
# windows/ for Windows' own functions, posix/ for the stand-ins everywhere else.
if(WIN32)
  set(QUORBELIX_SYSTEM_FOLDER windows)
else()
  set(QUORBELIX_SYSTEM_FOLDER posix)
endif()
