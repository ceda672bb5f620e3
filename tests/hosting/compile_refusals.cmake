# What the hosting library's header refuses to compile: tests/hosting/raw_access.cpp compiles as it
# is, warning-free, and fails once each REFUSED_* macro is defined, with the compiler naming the
# deleted function, so that the refusal is the header's and no other error's.
#   -DCOMPILER=... -DSOURCE_DIRECTORY=... -DREFUSED=a|b|c
string(REPLACE "|" ";" REFUSED "${REFUSED}")
set(command ${COMPILER} -std=c++17 -Wall -Wextra -pedantic -Werror -fsyntax-only
            -I${SOURCE_DIRECTORY}/include ${SOURCE_DIRECTORY}/tests/hosting/raw_access.cpp)
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "raw_access.cpp, which must compile, did not:\n${out}${err}")
endif()
set(problems "")
foreach(macro IN LISTS REFUSED)
  execute_process(COMMAND ${command} -D${macro} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(status EQUAL 0)
    string(APPEND problems "with ${macro} it compiled\n")
  elseif(NOT err MATCHES "use of deleted function[^\n]*get")
    string(APPEND problems "with ${macro} it failed, but not on the deleted get():\n${err}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
