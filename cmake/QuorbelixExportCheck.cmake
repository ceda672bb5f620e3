# What quorbelix_add_plugin() links each plugin through: the link command itself, then a look at
# what it made. The library must export the six names of the contract, undecorated, or the build
# fails, saying what the library has in their place (a C++ name: the function was declared without
# extern "C"), and the library is removed so that no build tool takes it for up to date. A link
# that fails (MinGW's linker cannot export a name the module-definition file lists and the objects
# do not define) gets the same words when the objects define C++ names of the six. A decorated or
# C++ name exported beside a plain one is a warning.
#   cmake -DNM=... [-DOBJDUMP=...] -P this file -- the link command...
# nm lists an ELF library's dynamic symbols (the exports), its symbol table (where the names a
# version script hid still stand) and the objects' symbols; objdump -p a DLL's export table.
#
# A symbol's name is taken whole, whatever it holds (blanks, a ';'), and compared exactly: a
# library exporting 'InitializePlugin;x' or 'GetCppObject junk' does not export InitializePlugin or
# GetCppObject. In the lists below each ';' of a name stands as the character `separator` holds,
# so that CMake keeps the name one entry; the messages show it as ';' again. (A name holding a line
# break is beyond it: nm and objdump print that as two lines.)
cmake_minimum_required(VERSION 3.25)
string(ASCII 1 separator)
set(wanted InitializePlugin UninitializePlugin ServiceStart ServiceStop GetPluginInfo GetCppObject)

set(command "")
set(after_separator OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
  if(after_separator)
    list(APPEND command "${CMAKE_ARGV${index}}")
  elseif(CMAKE_ARGV${index} STREQUAL "--")
    set(after_separator ON)
  endif()
endforeach()
set(library "")
set(objects "")
set(output_next OFF)
foreach(argument IN LISTS command)
  if(output_next)
    set(library "${argument}")
    set(output_next OFF)
  elseif(argument STREQUAL "-o")
    set(output_next ON)
  elseif(argument MATCHES "\\.(o|obj)$")
    list(APPEND objects "${argument}")
  endif()
endforeach()
get_filename_component(file_name "${library}" NAME)

# The lines of `text`, each ';' in them replaced by `separator`.
function(listing_lines text out)
  string(REPLACE ";" "${separator}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The names of the symbols `nm` lists with these options, their default version (after @@) left
# off. Each line of `nm -P` is "NAME TYPE VALUE [SIZE]", so the name is all before the last three
# fields, blanks and all.
function(nm_names out)
  execute_process(COMMAND "${NM}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE listing
                  ERROR_QUIET)
  set(names "")
  if(status EQUAL 0)
    listing_lines("${listing}" lines)
    foreach(line IN LISTS lines)
      if(line MATCHES "^(.+) [^ ] [0-9A-Fa-f]* [0-9A-Fa-f]*$")
        string(REGEX REPLACE "@@[^@]+$" "" name "${CMAKE_MATCH_1}")
        list(APPEND names "${name}")
      endif()
    endforeach()
  endif()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()


# `name` is a C++ compiler's name for a function called `plain` (GCC's and Clang's _Z16..., in a
# scope _ZN...16...E, MSVC's ?...@), `plain` decorated (_plain, plain@4, _plain@4), or neither.
function(spelling_kind name plain out)
  string(LENGTH "${plain}" length)
  set(kind "")
  if(name MATCHES "^__?Z${length}${plain}" OR
     name MATCHES "^__?ZN[rVKRO]*([0-9]+[A-Za-z_][A-Za-z_0-9]*)*${length}${plain}E" OR
     name MATCHES "^[?]${plain}@")
    set(kind cpp)
  elseif(NOT name STREQUAL plain AND name MATCHES "^_?${plain}(@[0-9]+)?$")
    set(kind decorated)
  endif()
  set(${out} "${kind}" PARENT_SCOPE)
endfunction()

# For the `missing` names: "; the library defines '...' instead, C++ names: declare the six
# extern "C" (...)" when `defined` holds C++ names of them, otherwise nothing; `holder` says what
# holds them ("the library defines", "its objects define").
function(cpp_names_note missing defined holder out)
  set(found "")
  foreach(plain IN LISTS missing)
    foreach(name IN LISTS defined)
      spelling_kind("${name}" ${plain} kind)
      if(kind STREQUAL "cpp")
        list(APPEND found "'${name}'")
        break()
      endif()
    endforeach()
  endforeach()
  set(note "")
  list(LENGTH found count)
  if(count EQUAL 1)
    set(note "; ${holder} ${found} instead, a C++ name: ")
  elseif(count GREATER 1)
    list(POP_BACK found last_found)
    list(JOIN found ", " listed)
    set(note "; ${holder} ${listed} and ${last_found} instead, C++ names: ")
  endif()
  if(note)
    string(APPEND note "declare the six extern \"C\" (docs/writing-a-plugin.md)")
    string(REPLACE "${separator}" ";" note "${note}")
  endif()
  set(${out} "${note}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${command} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # The six as the objects define them, plainly or decorated as a C or __stdcall function is.
  nm_names(defined --defined-only -P ${objects})
  set(missing "")
  foreach(plain IN LISTS wanted)
    set(as_c ${defined})
    list(FILTER as_c INCLUDE REGEX "^_?${plain}(@[0-9]+)?$")
    if(NOT as_c)
      list(APPEND missing ${plain})
    endif()
  endforeach()
  cpp_names_note("${missing}" "${defined}" "its objects define" note)
  if(note)
    list(JOIN missing ", " listed)
    message(FATAL_ERROR "${file_name}: not exported: ${listed}${note}")
  endif()
  message(FATAL_ERROR "${file_name}: the link failed (status ${status})")
endif()

if(OBJDUMP)
  execute_process(COMMAND "${OBJDUMP}" -p "${library}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE listing)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${library}")
  endif()
  listing_lines("${listing}" lines)
  set(exported "")
  set(in_names OFF)
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
      set(in_names ON)
    elseif(in_names AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
      list(APPEND exported "${CMAKE_MATCH_1}")
    elseif(in_names AND line STREQUAL "")
      set(in_names OFF)
    endif()
  endforeach()
  set(defined ${exported})
else()
  nm_names(exported -D --defined-only -P "${library}")
  nm_names(defined --defined-only -P "${library}")
endif()

set(missing "")
set(beside "")
foreach(plain IN LISTS wanted)
  if(NOT plain IN_LIST exported)
    list(APPEND missing ${plain})
    continue()
  endif()
  foreach(name IN LISTS exported)
    spelling_kind("${name}" ${plain} kind)
    if(kind)
      list(APPEND beside "'${name}' beside ${plain}")
    endif()
  endforeach()
endforeach()
if(missing)
  cpp_names_note("${missing}" "${defined}" "the library defines" note)
  list(JOIN missing ", " listed)
  file(REMOVE "${library}")
  message(FATAL_ERROR "${file_name}: not exported: ${listed}${note}")
endif()
if(beside)
  list(JOIN beside ", " listed)
  string(REPLACE "${separator}" ";" listed "${listed}")
  message(WARNING "${file_name}: the library also exports ${listed}: a host looks for the plain "
                  "names alone; export each function once, by its plain name (a function marked "
                  "__declspec(dllexport) and listed in a module-definition file leaves under both)")
endif()
