# The public headers' compile-time checks again with Clang (the build has run them with its own
# compiler), warning-free: tests/header_layout.c as C11, tests/header_layout.cpp as C++17, each in
# every variant, and the C host, which includes quorbelix.h, as C99.
#   -DCLANG=... -DCLANGXX=... -DSOURCE_DIRECTORY=... -DVARIANTS=a|b -DOPTIONS=a|b
string(REPLACE "|" ";" VARIANTS "${VARIANTS}")
string(REPLACE "|" ";" OPTIONS "${OPTIONS}")
set(warnings -Wall -Wextra -pedantic -Werror)
set(includes -I${SOURCE_DIRECTORY} -I${SOURCE_DIRECTORY}/include)
set(commands "")
foreach(variant IN LISTS VARIANTS)
  set(definition "")
  if(NOT variant STREQUAL "plain")
    set(definition -D${variant})
  endif()
  list(APPEND commands
       "${CLANG}|-std=c11|${definition}|${SOURCE_DIRECTORY}/tests/header_layout.c"
       "${CLANGXX}|-std=c++17|${definition}|${SOURCE_DIRECTORY}/tests/header_layout.cpp")
endforeach()
list(APPEND commands "${CLANG}|-std=c99||${SOURCE_DIRECTORY}/examples/c_host/c_host.c")
foreach(command IN LISTS commands)
  string(REPLACE "|" ";" command "${command}")
  list(REMOVE_ITEM command "")
  execute_process(COMMAND ${command} ${warnings} ${includes} ${OPTIONS} -fsyntax-only
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN command " " shown)
    message(FATAL_ERROR "${shown} failed:\n${out}${err}")
  endif()
endforeach()
