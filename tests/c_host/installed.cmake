# Installs the build to a new prefix and builds examples/c_host against it as a project of its
# own, the way a user's project does (find_package(Quorbelix CONFIG)), then runs it on the
# installed plugin and runs that project's test, which finds the plugin through Quorbelix::plugin;
# then examples/cpp_host the same way, also with the installed host checker in the plugin's place;
# then builds examples/c_plugin and examples/cpp_plugin the same way and runs their tests,
# plugin-host check on each.
# With pkg-config it also compiles the C host with the flags quorbelix.pc gives, and builds the C++
# host with quorbelix-hosting.pc's, and runs it. Every example's test has a time-out of its own.
#   -DBUILD_DIRECTORY=... -DSOURCE_DIRECTORY=... -DWORK_DIRECTORY=... -DPLUGIN=path in the prefix
#   -DEMULATOR=a|b -DWINDOWS=ON|OFF [-DTOOLCHAIN_FILE=...]
#   -DCTEST=... [-DPKG_CONFIG=... -DC_COMPILER=... -DCXX_COMPILER=...]
include(${CMAKE_CURRENT_LIST_DIR}/output.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../hosting/cpp_host.cmake)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(project "${WORK_DIRECTORY}/c_host")
include(${CMAKE_CURRENT_LIST_DIR}/../installed_prefix.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../time_outs.cmake)
run("configuring examples/c_host" "${CMAKE_COMMAND}" -S "${SOURCE_DIRECTORY}/examples/c_host"
    -B "${project}" -G Ninja -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_C_FLAGS=-Wall -Wextra -pedantic -Werror" ${configure})
run("building examples/c_host" "${CMAKE_COMMAND}" --build "${project}")
file(GLOB program "${project}/c_host" "${project}/c_host.exe")
quorbelix_check_c_host_output("${program}" "${prefix}/${PLUGIN}" "${EMULATOR}" "${WINDOWS}"
                              "${WORK_DIRECTORY}/run")
quorbelix_check_time_outs("${project}" "${CTEST}")
run("examples/c_host's own test" "${CMAKE_COMMAND}" -E chdir "${project}"
    "${CTEST}" --output-on-failure --no-tests=error)
# The C++ host on the package's hosting library, the same way; then with the installed host
# checker in the plugin's place.
set(cpp_project "${WORK_DIRECTORY}/cpp_host")
run("configuring examples/cpp_host" "${CMAKE_COMMAND}" -S "${SOURCE_DIRECTORY}/examples/cpp_host"
    -B "${cpp_project}" -G Ninja -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=-Wall -Wextra -pedantic -Werror" ${configure})
run("building examples/cpp_host" "${CMAKE_COMMAND}" --build "${cpp_project}")
file(GLOB cpp_program "${cpp_project}/cpp_host" "${cpp_project}/cpp_host.exe")
get_filename_component(plugin_directory "${prefix}/${PLUGIN}" DIRECTORY)
file(GLOB checker "${plugin_directory}/QuorbelixHostCheck.*")
quorbelix_check_cpp_host("${cpp_program}" "${prefix}/${PLUGIN}" "${checker}" "${EMULATOR}"
                         "${WINDOWS}" "${WORK_DIRECTORY}/cpp_run")
quorbelix_check_time_outs("${cpp_project}" "${CTEST}")
run("examples/cpp_host's own test" "${CMAKE_COMMAND}" -E chdir "${cpp_project}"
    "${CTEST}" --output-on-failure --no-tests=error)
# The example plugins, built by the package's quorbelix_add_plugin(); the own test of each runs the
# installed plugin-host check on it.
foreach(example c_plugin cpp_plugin)
  set(plugin_project "${WORK_DIRECTORY}/${example}")
  run("configuring examples/${example}" "${CMAKE_COMMAND}"
      -S "${SOURCE_DIRECTORY}/examples/${example}" -B "${plugin_project}" -G Ninja
      -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS=-Wall -Wextra -pedantic -Werror"
      "-DCMAKE_CXX_FLAGS=-Wall -Wextra -pedantic -Werror" ${configure})
  run("building examples/${example}" "${CMAKE_COMMAND}" --build "${plugin_project}")
  quorbelix_check_time_outs("${plugin_project}" "${CTEST}")
  run("examples/${example}'s own test" "${CMAKE_COMMAND}" -E chdir "${plugin_project}"
      "${CTEST}" --output-on-failure --no-tests=error)
  if(NOT run_output MATCHES "${example}.check [.]+ +Passed")
    message(FATAL_ERROR "examples/${example}'s own test did not run:\n${run_output}")
  endif()
endforeach()

# pkg-config from the install alone: the C host compiled with quorbelix's flags, and the C++ host
# built and linked with quorbelix-hosting's by a plain shell line, as a project without CMake does
# it, then run on the installed plugin. With MinGW the line adds -static, as README.txt's lines do,
# so that the program needs none of the compiler's DLLs.
if(PKG_CONFIG)
  set(pkg_config_environment "PKG_CONFIG_PATH=${prefix}/lib/pkgconfig:${prefix}/share/pkgconfig"
                             "PKG_CONFIG_LIBDIR=${prefix}/lib/pkgconfig")
  run("pkg-config" "${CMAKE_COMMAND}" -E env ${pkg_config_environment}
      "${PKG_CONFIG}" --cflags quorbelix)
  separate_arguments(flags UNIX_COMMAND "${run_output}")
  run("compiling c_host.c with pkg-config's flags" "${C_COMPILER}" -std=c99 -Wall -Wextra
      -pedantic -Werror -fsyntax-only ${flags} "${SOURCE_DIRECTORY}/examples/c_host/c_host.c")
  set(pkg_config_program "${WORK_DIRECTORY}/cpp_host_pkg_config")
  set(static "")
  if(WINDOWS)
    string(APPEND pkg_config_program ".exe")
    set(static " -static")
  endif()
  set(line "\"$1\" -std=c++17 -Wall -Wextra -pedantic -Werror${static} \"$2\" $(\"$3\" --cflags --libs quorbelix-hosting) -o \"$4\"")
  run("building cpp_host.cpp with pkg-config's flags and libraries: ${line}"
      "${CMAKE_COMMAND}" -E env ${pkg_config_environment}
      sh -c "${line}" sh "${CXX_COMPILER}" "${SOURCE_DIRECTORY}/examples/cpp_host/cpp_host.cpp"
      "${PKG_CONFIG}" "${pkg_config_program}")
  quorbelix_check_c_host_output("${pkg_config_program}" "${prefix}/${PLUGIN}" "${EMULATOR}"
                                "${WINDOWS}" "${WORK_DIRECTORY}/pkg_config_run")
endif()
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
