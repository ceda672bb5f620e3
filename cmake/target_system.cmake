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

# QUORBELIX_X86_64_SYSV: 64-bit x86 outside Windows (the System V convention) with the GNU
# assembler. The caller cleans the stack there, so only the callee-saved registers are measured.
if(NOT WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(QUORBELIX_X86_64_SYSV TRUE)
else()
  set(QUORBELIX_X86_64_SYSV FALSE)
endif()

# QUORBELIX_SYSTEM_FOLDER: where platform/ and test_support/ keep their calls into the system:
# windows/ for Windows' own functions, posix/ for the stand-ins everywhere else.
if(WIN32)
  set(QUORBELIX_SYSTEM_FOLDER windows)
else()
  set(QUORBELIX_SYSTEM_FOLDER posix)
endif()
