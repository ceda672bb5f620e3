# Builds every target of the project, the plugin included, under the sanitizers named in
# QUORBELIX_SANITIZERS (a comma-separated -fsanitize= list such as "address,undefined" or
# "thread"). The plugin runs inside the host's process, so it has to be instrumented with the host
# that loads it; one set of flags for all targets keeps them alike.
#
# Every finding stops the run at once (-fno-sanitize-recover=all), so a test cannot pass over one.
set(QUORBELIX_SANITIZERS "" CACHE STRING
    "Sanitizers for every target, as a -fsanitize= list (address,undefined or thread); empty for none")
# libFuzzer's coverage instrumentation for every target; the fuzz targets link libFuzzer itself.
option(QUORBELIX_FUZZ "Build the libFuzzer targets (clang only)" OFF)

# True when the sanitizer runtime lives in the executable alone, so a shared library's references
# to it are resolved only when the library is loaded.
set(QUORBELIX_SANITIZER_RUNTIME_IN_EXECUTABLE FALSE)

if(QUORBELIX_SANITIZERS STREQUAL "" AND NOT QUORBELIX_FUZZ)
  return()
endif()
if(MSVC)
  message(FATAL_ERROR "QUORBELIX_SANITIZERS and QUORBELIX_FUZZ need GCC or Clang")
endif()
if(QUORBELIX_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QUORBELIX_FUZZ needs Clang (libFuzzer comes with it)")
endif()

set(sanitize_flags)
if(NOT QUORBELIX_SANITIZERS STREQUAL "")
  list(APPEND sanitize_flags -fsanitize=${QUORBELIX_SANITIZERS} -fno-sanitize-recover=all)
  # Host and plugin meet through tables of operations reached by position, not through C++
  # classes both sides compiled: the plugin's IHost is the host's own table, and the host calls
  # the plugin's operations through untyped table entries. Checking those calls against C++ types
  # would flag the contract itself.
  if(QUORBELIX_SANITIZERS MATCHES "undefined")
    list(APPEND sanitize_flags -fno-sanitize=vptr)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      list(APPEND sanitize_flags -fno-sanitize=function)
    endif()
  endif()
endif()
if(QUORBELIX_FUZZ)
  list(APPEND sanitize_flags -fsanitize=fuzzer-no-link)
endif()

add_compile_options(${sanitize_flags} -fno-omit-frame-pointer)
add_link_options(${sanitize_flags})

# GCC links its shared sanitizer runtime into shared libraries too, so the plugin's link stays
# strict about undefined symbols. Clang links its runtime into executables only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(QUORBELIX_SANITIZER_RUNTIME_IN_EXECUTABLE TRUE)
endif()
