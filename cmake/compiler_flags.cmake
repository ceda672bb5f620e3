# Warnings, source encoding and the flags a target system needs, in one place.
#
# The warnings are the project's own: they reach its targets through quorbelix_warnings, which
# quorbelix_link_warnings links into every target of the project's folders, and not into vendored
# GoogleTest or Google Benchmark, whose warnings are their maintainers' to judge.
add_library(quorbelix_warnings INTERFACE)
if(MSVC)
  target_compile_options(quorbelix_warnings INTERFACE /W4 /WX $<$<COMPILE_LANGUAGE:CXX>:/permissive->)
  add_compile_options(/utf-8)
  # The C runtime is linked in, so the library imports only Windows' own DLLs, as with MinGW. The
  # 32-bit compiler already assumes no more than 4-byte stack alignment and uses SSE2.
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
else()
  target_compile_options(quorbelix_warnings INTERFACE -Wall -Wextra -pedantic -Werror)
endif()

# 32-bit Windows with MinGW-w64. Hosts there keep the stack only 4-byte aligned when they call in:
# every function that needs more (an aligned SSE local or spill) realigns on entry, by this flag
# rather than by the target's default. SSE2 is the floor of every processor such a host runs on.
# The compiler's own runtime (libgcc, libstdc++, winpthread) is linked in, so the library and
# programs import only Windows' DLLs. Every target, vendored ones included, is built alike.
if(QUORBELIX_WIN32_GNU)
  add_compile_options(-msse2 -mstackrealign)
  add_link_options(-static)
endif()

# Links quorbelix_warnings into every target that is built (not an interface or a custom target)
# in `directory` and the folders below it, as long as they belong to this project: a vendored
# project added beside it has a project of its own there. Called once, after every folder is added.
function(quorbelix_link_warnings directory)
  get_directory_property(directory_project DIRECTORY ${directory} DEFINITION PROJECT_NAME)
  if(NOT directory_project STREQUAL PROJECT_NAME)
    return()
  endif()
  get_directory_property(targets DIRECTORY ${directory} BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      # Needed to build the target only; never part of what an installed target asks of its users.
      target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:quorbelix_warnings>)
    endif()
  endforeach()
  get_directory_property(subdirectories DIRECTORY ${directory} SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    quorbelix_link_warnings(${subdirectory})
  endforeach()
endfunction()
