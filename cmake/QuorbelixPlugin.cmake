# quorbelix_add_plugin(NAME SOURCES source...)
#
# A plugin library of the Quorbelix contract, NAME.dll on Windows and NAME.so elsewhere (no lib
# prefix), built from the sources against the contract's headers (Quorbelix::headers). It exports
# the six names of the contract, undecorated, and nothing else: on Windows through a generated
# module-definition file (NAME.def in the build folder), which MSVC's linker and, with
# --enable-stdcall-fixup, MinGW's match to the __stdcall symbols (_InitializePlugin@4 and the
# rest); elsewhere through a generated version script. The compiler's runtime is linked in where
# the toolchain has it static (MinGW: -static; MSVC: the static C runtime), so a host on a plain
# Windows loads the DLL with nothing beside it.
#
# The library is linked through a check (QuorbelixExportCheck.cmake, with the toolchain's nm, and
# objdump for a DLL): unless it exports the six plain names, the build fails, naming the C++ names
# defined in their place (the functions lack extern "C"), and the library is removed; a link that
# fails on them is named the same way. A decorated or C++ name exported beside a plain one is a
# warning. The check is the target's C_LINKER_LAUNCHER and CXX_LINKER_LAUNCHER (Ninja and
# Makefiles generators; not with MSVC, whose linker already fails on a listed name not defined).
#
# The sources define the six functions, each with QUORBELIX_CALL: InitializePlugin,
# UninitializePlugin, ServiceStart, ServiceStop, GetPluginInfo and GetCppObject.
function(quorbelix_add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 plugin "" "" "SOURCES")
  if(NOT plugin_SOURCES OR plugin_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorbelix_add_plugin(${name} SOURCES source...): "
                        "sources are needed, and nothing else is taken (${plugin_UNPARSED_ARGUMENTS})")
  endif()
  set(exports InitializePlugin UninitializePlugin ServiceStart ServiceStop GetPluginInfo
              GetCppObject)
  add_library(${name} MODULE ${plugin_SOURCES})
  target_link_libraries(${name} PRIVATE Quorbelix::headers)
  # The export list alone decides what leaves the library, whatever visibility the project sets.
  set_target_properties(${name} PROPERTIES PREFIX "" C_VISIBILITY_PRESET default
                                           CXX_VISIBILITY_PRESET default)
  if(WIN32)
    list(JOIN exports "\n  " listed)
    set(definitions ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    file(CONFIGURE OUTPUT ${definitions}
         CONTENT "LIBRARY \"${name}.dll\"\nEXPORTS\n  ${listed}\n" @ONLY)
    target_sources(${name} PRIVATE ${definitions})
    if(MSVC)
      set_target_properties(${name} PROPERTIES
                            MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
    else()
      target_link_options(${name} PRIVATE -Wl,--enable-stdcall-fixup -static)
    endif()
  else()
    list(JOIN exports ";\n    " listed)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.version)
    file(CONFIGURE OUTPUT ${script}
         CONTENT "{\n  global:\n    ${listed};\n  local:\n    *;\n};\n" @ONLY)
    target_link_options(${name} PRIVATE -Wl,--version-script=${script})
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${script})
  endif()
  # Linked through the export check: MSVC's linker, for which there is no nm, fails by itself on a
  # name the module-definition file lists and the sources do not define.
  if(MSVC)
    return()
  endif()
  if(NOT CMAKE_NM OR (WIN32 AND NOT CMAKE_OBJDUMP))
    message(WARNING "quorbelix_add_plugin(${name}): the toolchain has no nm or objdump, so what "
                    "the plugin exports is not checked when it is linked")
    return()
  endif()
  set(check ${CMAKE_COMMAND} -DNM=${CMAKE_NM})
  if(WIN32)
    list(APPEND check -DOBJDUMP=${CMAKE_OBJDUMP})
  endif()
  list(APPEND check -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/QuorbelixExportCheck.cmake --)
  set_target_properties(${name} PROPERTIES C_LINKER_LAUNCHER "${check}"
                                           CXX_LINKER_LAUNCHER "${check}")
endfunction()
