# quorbelix_add_plugin()'s export check (cmake/QuorbelixExportCheck.cmake) takes each exported
# name whole and compares it exactly: a library exporting 'InitializePlugin;x' and
# 'GetCppObject junk' in place of InitializePlugin and GetCppObject fails its build, naming the
# two, and is removed; the same names beside the six plain ones are no fault. Each library is
# linked through the check as quorbelix_add_plugin() links a plugin, by this system's C compiler:
# on ELF from assembly that names the symbols (exported as every global is without a version
# script), on Windows through a module-definition file that exports one function under each name.
#   -DCHECK=QuorbelixExportCheck.cmake -DC_COMPILER=... -DNM=... [-DOBJDUMP=...] -DWINDOWS=ON|OFF
#   -DWORK_DIRECTORY=...
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
file(MAKE_DIRECTORY "${WORK_DIRECTORY}")

# Each case: its name, the names its library exports, and what the check must say ("-" for a
# build that passes and keeps its library). SEMICOLON stands for the ';' a CMake list would split.
set(look_alikes "InitializePluginSEMICOLONx" "GetCppObject junk")
set(others UninitializePlugin ServiceStart ServiceStop GetPluginInfo)
set(case_names look_alikes_in_place look_alikes_beside)
set(look_alikes_in_place_exports ${others} ${look_alikes})
set(look_alikes_in_place_expected "not exported: InitializePlugin, GetCppObject\n")
set(look_alikes_beside_exports ${others} InitializePlugin GetCppObject ${look_alikes})
set(look_alikes_beside_expected "-")

set(check_command "${CMAKE_COMMAND}" "-DNM=${NM}")
if(WINDOWS)
  list(APPEND check_command "-DOBJDUMP=${OBJDUMP}")
endif()
list(APPEND check_command -P "${CHECK}" --)
set(problems "")
foreach(case IN LISTS case_names)
  set(directory "${WORK_DIRECTORY}/${case}")
  file(MAKE_DIRECTORY "${directory}")
  if(WINDOWS)
    set(library "${directory}/${case}.dll")
    file(WRITE "${directory}/${case}.c" "void __stdcall impl(void* unused) { (void)unused; }\n")
    set(definitions "EXPORTS\n")
    foreach(name IN LISTS ${case}_exports)
      string(REPLACE "SEMICOLON" ";" name "${name}")
      string(APPEND definitions "  \"${name}\"=impl@4\n")
    endforeach()
    file(WRITE "${directory}/${case}.def" "${definitions}")
    set(link "${C_COMPILER}" -shared -o "${library}" "${directory}/${case}.c"
             "${directory}/${case}.def")
  else()
    set(library "${directory}/${case}.so")
    set(assembly ".data\n")
    foreach(name IN LISTS ${case}_exports)
      string(REPLACE "SEMICOLON" ";" name "${name}")
      string(APPEND assembly ".globl \"${name}\"\n\"${name}\":\n  .byte 0\n")
    endforeach()
    file(WRITE "${directory}/${case}.s" "${assembly}")
    # Data, not code, with a stack that is not executable: no assembly of this processor's own.
    set(link "${C_COMPILER}" -shared -Wa,--noexecstack -o "${library}" "${directory}/${case}.s")
  endif()
  execute_process(COMMAND ${check_command} ${link} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REGEX REPLACE "\n +" " " said "${output}${errors}")
  set(expected "${${case}_expected}")
  if(expected STREQUAL "-")
    if(NOT status EQUAL 0 OR NOT EXISTS "${library}" OR said MATCHES "CMake (Error|Warning)")
      string(APPEND problems "${case}: the check refused a library exporting the six (status "
                             "${status}):\n${output}${errors}\n")
    endif()
  else()
    get_filename_component(file_name "${library}" NAME)
    if(status EQUAL 0 OR NOT said MATCHES "${file_name}: ${expected}")
      string(APPEND problems "${case}: the check did not say '${file_name}: ${expected}' "
                             "(status ${status}):\n${output}${errors}\n")
    elseif(EXISTS "${library}")
      string(APPEND problems "${case}: the check left ${library} behind\n")
    endif()
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
