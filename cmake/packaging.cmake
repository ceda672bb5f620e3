# What a user of the library installs: the library, plugin-host beside it (it loads the library it
# finds next to itself), the contract's headers, the hosting library (a static archive and its
# header), the examples (a host and a plugin in C, a host on the hosting library and a plugin in
# C++), and for CMake and pkg-config users the package files. The Windows zip holds the same under one folder
# named for the version: the DLL, plugin-host.exe, include/, examples/, the CMake package with the
# import library it names (so that the examples' CMakeLists.txt work from the zip alone), the
# pages a plugin's author reads, and README.txt.
if(WIN32)
  set(quorbelix_program_directory .)
  set(quorbelix_document_directory .)
  set(quorbelix_include_directory include)
  set(quorbelix_library_directory lib)
  set(quorbelix_data_directory share)
  set(quorbelix_example_directory examples)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  # One zip of these components alone.
  set(CPACK_COMPONENTS_ALL runtime headers examples development)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
else()
  include(GNUInstallDirs)
  set(quorbelix_program_directory ${CMAKE_INSTALL_BINDIR})
  set(quorbelix_document_directory ${CMAKE_INSTALL_DOCDIR})
  set(quorbelix_include_directory ${CMAKE_INSTALL_INCLUDEDIR})
  set(quorbelix_library_directory ${CMAKE_INSTALL_LIBDIR})
  set(quorbelix_data_directory ${CMAKE_INSTALL_DATADIR})
  set(quorbelix_example_directory ${CMAKE_INSTALL_DOCDIR}/examples)
  set(CPACK_GENERATOR TGZ)
endif()

set_target_properties(Quorbelix PROPERTIES EXPORT_NAME plugin)
# The host checker, to load in place of the library: beside it, and in the CMake package as
# Quorbelix::host-check for quorbelix_add_host_checks().
set_target_properties(QuorbelixHostCheck PROPERTIES EXPORT_NAME host-check)
install(TARGETS Quorbelix QuorbelixHostCheck plugin-host quorbelix_headers quorbelix_hosting
        EXPORT QuorbelixTargets
        RUNTIME DESTINATION ${quorbelix_program_directory} COMPONENT runtime
        LIBRARY DESTINATION ${quorbelix_program_directory} COMPONENT runtime
        # The DLLs' import libraries (nothing links to a plugin, but the CMake package names them)
        # and the hosting library.
        ARCHIVE DESTINATION ${quorbelix_library_directory} COMPONENT development
        FILE_SET HEADERS DESTINATION ${quorbelix_include_directory} COMPONENT headers)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/c_host ${PROJECT_SOURCE_DIR}/examples/cpp_host
                  ${PROJECT_SOURCE_DIR}/examples/c_plugin ${PROJECT_SOURCE_DIR}/examples/cpp_plugin
        DESTINATION ${quorbelix_example_directory} COMPONENT examples)
# plugin-host has nlohmann/json compiled in: its notice goes beside it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/third-party-notices.txt
        DESTINATION ${quorbelix_document_directory} COMPONENT runtime)
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/windows-zip-README.txt RENAME README.txt
          DESTINATION ${quorbelix_document_directory} COMPONENT runtime)
  # What README.txt sends a plugin's author to.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/writing-a-plugin.md ${PROJECT_SOURCE_DIR}/docs/validator.md
                ${PROJECT_SOURCE_DIR}/docs/host-checker.md
          DESTINATION docs COMPONENT runtime)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${quorbelix_document_directory}
          COMPONENT runtime)
  # The pages README.md links and their charts, at the same relative place.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${quorbelix_document_directory}/docs
          COMPONENT runtime FILES_MATCHING PATTERN "*.md" PATTERN "*.svg")
endif()

# find_package(Quorbelix CONFIG): Quorbelix::headers, Quorbelix::hosting, Quorbelix::plugin,
# Quorbelix::host-check, Quorbelix::plugin-host. The version file also turns away a build for
# another pointer size. Beside it the MinGW-w64 toolchain file, for a Windows build of one's own
# from Linux, and the script it runs the Windows programs under Wine with.
include(CMakePackageConfigHelpers)
set(quorbelix_package_directory ${quorbelix_library_directory}/cmake/Quorbelix)
install(EXPORT QuorbelixTargets NAMESPACE Quorbelix:: DESTINATION ${quorbelix_package_directory}
        COMPONENT development)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuorbelixConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/QuorbelixConfig.cmake
              ${PROJECT_SOURCE_DIR}/cmake/QuorbelixPlugin.cmake
              ${PROJECT_SOURCE_DIR}/cmake/QuorbelixChecks.cmake
              ${PROJECT_SOURCE_DIR}/cmake/QuorbelixExportCheck.cmake
              ${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-w64-i686.cmake
              ${PROJECT_SOURCE_DIR}/cmake/toolchains/wine_run.sh
              ${PROJECT_SOURCE_DIR}/cmake/QuorbelixHostCheckTest.cmake
              ${PROJECT_BINARY_DIR}/QuorbelixConfigVersion.cmake
        DESTINATION ${quorbelix_package_directory} COMPONENT development)
# pkg-config: quorbelix for the headers, and quorbelix-hosting for the hosting library, its archive
# and what it needs of the system beyond a C++ program's defaults (natively the dynamic loader's
# library; MinGW's defaults hold all it imports). The headers' entry is the same for every system,
# in share/; the archive's is this system's, in lib/. Each finds the prefix from its own place, so
# the prefix can move.
set(quorbelix_pc_directory ${quorbelix_data_directory}/pkgconfig)
string(REGEX REPLACE "[^/]+" ".." quorbelix_pc_to_prefix ${quorbelix_pc_directory})
configure_file(${PROJECT_SOURCE_DIR}/cmake/quorbelix.pc.in ${PROJECT_BINARY_DIR}/quorbelix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quorbelix.pc DESTINATION ${quorbelix_pc_directory}
        COMPONENT development)
set(quorbelix_hosting_pc_directory ${quorbelix_library_directory}/pkgconfig)
string(REGEX REPLACE "[^/]+" ".." quorbelix_hosting_pc_to_prefix ${quorbelix_hosting_pc_directory})
set(quorbelix_hosting_pc_libraries "")
foreach(library IN LISTS CMAKE_DL_LIBS)
  string(APPEND quorbelix_hosting_pc_libraries " -l${library}")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/quorbelix-hosting.pc.in
               ${PROJECT_BINARY_DIR}/quorbelix-hosting.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quorbelix-hosting.pc DESTINATION ${quorbelix_hosting_pc_directory}
        COMPONENT development)

set(CPACK_PACKAGE_NAME Quorbelix)
set(CPACK_PACKAGE_VENDOR Quorbelix)
# Everything under Quorbelix-1.0.0-win32/, so that unpacking it anywhere makes one folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
include(CPack)
