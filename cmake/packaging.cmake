# What a user of the library installs: the library, plugin-host beside it (it loads the library it
# finds next to itself) and the README. For Windows users, a zip with the three at its top.
if(WIN32)
  set(quorbelix_program_directory .)
  set(quorbelix_document_directory .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  include(GNUInstallDirs)
  set(quorbelix_program_directory ${CMAKE_INSTALL_BINDIR})
  set(quorbelix_document_directory ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR TGZ)
endif()
install(TARGETS Quorbelix plugin-host
        RUNTIME DESTINATION ${quorbelix_program_directory}
        LIBRARY DESTINATION ${quorbelix_program_directory})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${quorbelix_document_directory})

set(CPACK_PACKAGE_NAME Quorbelix)
set(CPACK_PACKAGE_VENDOR Quorbelix)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
include(CPack)
