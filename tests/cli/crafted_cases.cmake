# plugin-host on library files crafted to exhaust an unbounded reader of their tables: each reader
# keeps to its caps, so the load fails or succeeds as the loader decides, quickly, in bounded
# memory, with the status that stage has.
add_executable(craft_image craft_image.cpp)
target_link_libraries(craft_image PRIVATE quorbelix_source_tree)
target_include_directories(craft_image PRIVATE ${PROJECT_SOURCE_DIR})
set(crafted ${CMAKE_CURRENT_BINARY_DIR}/crafted)
file(MAKE_DIRECTORY ${crafted})
set(crafted_cases "")

if(WIN32)
  set(endless_import ${crafted}/endless_import_name_plugin.dll)
  set(repeated_import ${crafted}/repeated_import_plugin.dll)
  set(many_imports ${crafted}/many_imports_plugin.dll)
  add_test(NAME cli.crafted_images
           COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:craft_image> endless-import-name
                   $<TARGET_FILE:needs_absent_library_plugin> ${endless_import})
  add_test(NAME cli.crafted_images_repeated
           COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:craft_image> repeated-import
                   $<TARGET_FILE:needs_absent_library_plugin> ${repeated_import} absent_helper.dll)
  add_test(NAME cli.crafted_images_many
           COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:craft_image> many-imports
                   $<TARGET_FILE:needs_absent_library_plugin> ${many_imports})
  set_tests_properties(cli.crafted_images cli.crafted_images_repeated cli.crafted_images_many
                       PROPERTIES FIXTURES_SETUP crafted_images)
  # The loader refuses a DLL name of 1 MiB at once; before its reader was bounded, plugin-host
  # copied the name once per import (2 GB) and ran out of memory after a minute and a half.
  quorbelix_cli_case(library_imports_an_endless_name 3 ARGUMENTS --plugin ${endless_import} 1
                     STDERR_MATCHES "^plugin-host: cannot load plugin library '[^']+endless_import_name_plugin.dll': [^\n]+\n$")
  quorbelix_cli_case(check_library_imports_an_endless_name 3 ARGUMENTS check ${endless_import}
                     STDERR_MATCHES "^plugin-host check: cannot load plugin library '[^']+endless_import_name_plugin.dll': [^\n]+\n$")
  quorbelix_cli_case(library_imports_a_missing_library_often 3
                     ARGUMENTS --plugin ${repeated_import} 1
                     STDERR_MATCHES ": it imports absent_helper.dll, which Windows cannot find")
  # 2000 DLLs that are missing: the first eight named, each searched for (the loader's own search)
  # only so far.
  quorbelix_cli_case(library_imports_many_missing_libraries 3 ARGUMENTS --plugin ${many_imports} 1
                     STDERR_MATCHES ": it imports missing_0.dll, missing_1.dll, missing_2.dll, missing_3.dll, missing_4.dll, missing_5.dll, missing_6.dll, missing_7.dll and others, which Windows cannot find")
  list(APPEND crafted_cases cli.library_imports_an_endless_name
       cli.check_library_imports_an_endless_name cli.library_imports_a_missing_library_often
       cli.library_imports_many_missing_libraries)
elseif(QUORBELIX_SANITIZERS STREQUAL "")
  # Within a memory limit, which the unbounded reader ran past (it held the run once per export),
  # and which a sanitizer's reserved shadow memory would not fit.
  set(endless_exports ${crafted}/endless_export_names_plugin.so)
  add_test(NAME cli.crafted_images
           COMMAND craft_image endless-export-names $<TARGET_FILE:missing_export_plugin>
                   ${endless_exports})
  set_tests_properties(cli.crafted_images PROPERTIES FIXTURES_SETUP crafted_images)
  quorbelix_shell_case(library_exports_endless_names
    "ulimit -v 1000000; \"$@\" --plugin ${endless_exports} 1; echo \"status $?\""
    "^plugin-host: plugin library '[^']+' lacks the export\\(s\\) GetCppObject\nstatus 4\n$")
  quorbelix_shell_case(check_library_exports_endless_names
    "ulimit -v 1000000; \"$@\" check --filter exports.resolve ${endless_exports}; echo \"status $?\""
    "^plugin-host check [^\n]+\nFAIL  exports.resolve: [^\n]*GetCppObject[^\n]*\n1 check: 0 passed, 1 failed[^\n]*\nstatus 1\n$")
  list(APPEND crafted_cases cli.library_exports_endless_names
       cli.check_library_exports_endless_names)
endif()

# A library whose file names a library it needs, or imports a DLL, by a name that would clear the
# screen and turn the text red: plugin-host, its check and a host on the hosting library name it
# escaped, as they escape every text from a file, a plugin or the command line.
set(hostile_name "lib\\\\x1B\\[2J\\\\x1B\\[31mX")
if(WIN32)
  set(hostile_library ${crafted}/hostile_import_plugin.dll)
  add_test(NAME cli.crafted_hostile_library
           COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:craft_image> hostile-import
                   $<TARGET_FILE:needs_absent_library_plugin> ${hostile_library})
  set(hostile_reason "it imports ${hostile_name}\\.dll, which Windows cannot find")
else()
  set(hostile_library ${crafted}/hostile_needed_plugin.so)
  add_test(NAME cli.crafted_hostile_library
           COMMAND craft_image hostile-needed $<TARGET_FILE:needs_absent_library_plugin>
                   ${hostile_library})
  set(hostile_reason "${hostile_name}\\.so: cannot open shared object file")
endif()
set_tests_properties(cli.crafted_hostile_library PROPERTIES FIXTURES_SETUP hostile_library)
quorbelix_cli_case(library_needs_hostile_name 3 ARGUMENTS --plugin ${hostile_library} 1
                   STDERR_MATCHES "^plugin-host: cannot load plugin library '[^']+hostile_[a-z]+_plugin\\.[a-z]+': ${hostile_reason}[^\n]*\n$")
quorbelix_cli_case(check_library_needs_hostile_name 3 ARGUMENTS check ${hostile_library}
                   STDERR_MATCHES "^plugin-host check: cannot load plugin library '[^']+': ${hostile_reason}[^\n]*\n$")
add_test(NAME cli.cpp_host_library_needs_hostile_name
         COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:cpp_host> ${hostile_library} 1)
set_tests_properties(cli.cpp_host_library_needs_hostile_name PROPERTIES
  PASS_REGULAR_EXPRESSION "cannot load plugin library '[^']+': ${hostile_reason}" TIMEOUT 60)
set_property(TEST cli.library_needs_hostile_name cli.check_library_needs_hostile_name
             cli.cpp_host_library_needs_hostile_name APPEND PROPERTY FIXTURES_REQUIRED hostile_library)
