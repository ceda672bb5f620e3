# Warnings and source encoding, in one place for every target of the project.
if(MSVC)
  add_compile_options(/W4 /WX /permissive- /utf-8)
  # The C runtime is linked in, so the library imports only Windows' own DLLs, as with MinGW. The
  # 32-bit compiler already assumes no more than 4-byte stack alignment and uses SSE2.
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
else()
  add_compile_options(-Wall -Wextra -pedantic -Werror)
endif()

# 32-bit Windows with MinGW-w64. Hosts there keep the stack only 4-byte aligned when they call in:
# every function that needs more (an aligned SSE local or spill) realigns on entry, by this flag
# rather than by the target's default. SSE2 is the floor of every processor such a host runs on. The compiler's own runtime (libgcc,
# libstdc++, winpthread) is linked in, so the library and programs import only Windows' DLLs.
if(MINGW AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_options(-msse2 -mstackrealign)
  add_link_options(-static)
endif()
