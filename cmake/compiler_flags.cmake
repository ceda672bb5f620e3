# Warnings and source encoding, in one place for every target of the project.
if(MSVC)
  add_compile_options(/W4 /WX /permissive- /utf-8)
else()
  add_compile_options(-Wall -Wextra -pedantic -Werror)
endif()

# 32-bit Windows with MinGW-w64. Hosts there keep the stack only 4-byte aligned when they call in,
# while GCC assumes 16 bytes for SSE spills: every function realigns on entry when it needs to.
# SSE2 is the floor of every processor such a host runs on. The compiler's own runtime (libgcc,
# libstdc++, winpthread) is linked in, so the library and programs import only Windows' DLLs.
if(MINGW AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_options(-msse2 -mstackrealign)
  add_link_options(-static)
endif()
