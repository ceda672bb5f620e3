# What both export-list checks expect of the plugin library: exactly the six names, and
# ServiceStop at ServiceStart's address. Included by elf_exports.cmake and pe_image.cmake.
function(check_plugin_exports names start_address stop_address listing)
  list(SORT names)
  set(expected GetCppObject GetPluginInfo InitializePlugin ServiceStart ServiceStop UninitializePlugin)
  if(NOT names STREQUAL expected)
    message(FATAL_ERROR "exports are '${names}', expected '${expected}'\n${listing}")
  endif()
  if(start_address STREQUAL "" OR NOT start_address STREQUAL stop_address)
    message(FATAL_ERROR "ServiceStart (${start_address}) and ServiceStop (${stop_address}) are not "
                        "one address\n${listing}")
  endif()
endfunction()
