# Installs the build to a new prefix and builds examples/c_host against it as a project of its
# own, the way a user's project does (find_package(Quorbelix CONFIG)), then runs it on the
# installed plugin and runs that project's test, which finds the plugin through Quorbelix::plugin;
# then builds examples/c_plugin the same way and runs its test, plugin-host check on it.
# Natively it also compiles the C host with the flags quorbelix.pc gives.
#   -DBUILD_DIRECTORY=... -DSOURCE_DIRECTORY=... -DWORK_DIRECTORY=... -DPLUGIN=path in the prefix
#   -DEMULATOR=a|b -DWINDOWS=ON|OFF [-DTOOLCHAIN_FILE=...] [-DC_COMPILER=... -DPKG_CONFIG=...]
include(${CMAKE_CURRENT_LIST_DIR}/output.cmake)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(project "${WORK_DIRECTORY}/c_host")
include(${CMAKE_CURRENT_LIST_DIR}/../installed_prefix.cmake)
run("configuring examples/c_host" "${CMAKE_COMMAND}" -S "${SOURCE_DIRECTORY}/examples/c_host"
    -B "${project}" -G Ninja -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_C_FLAGS=-Wall -Wextra -pedantic -Werror" ${configure})
run("building examples/c_host" "${CMAKE_COMMAND}" --build "${project}")
file(GLOB program "${project}/c_host" "${project}/c_host.exe")
quorbelix_check_c_host_output("${program}" "${prefix}/${PLUGIN}" "${EMULATOR}" "${WINDOWS}"
                              "${WORK_DIRECTORY}/run")
run("examples/c_host's own test" "${CMAKE_COMMAND}" -E chdir "${project}"
    ctest --output-on-failure --no-tests=error)
# The example plugin, built by the package's quorbelix_add_plugin(); its own test runs the
# installed plugin-host check on it.
set(plugin_project "${WORK_DIRECTORY}/c_plugin")
run("configuring examples/c_plugin" "${CMAKE_COMMAND}" -S "${SOURCE_DIRECTORY}/examples/c_plugin"
    -B "${plugin_project}" -G Ninja -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_C_FLAGS=-Wall -Wextra -pedantic -Werror" ${configure})
run("building examples/c_plugin" "${CMAKE_COMMAND}" --build "${plugin_project}")
run("examples/c_plugin's own test" "${CMAKE_COMMAND}" -E chdir "${plugin_project}"
    ctest --output-on-failure --no-tests=error)
if(NOT run_output MATCHES "c_plugin.check [.]+ +Passed")
  message(FATAL_ERROR "examples/c_plugin's own test did not run:\n${run_output}")
endif()

if(PKG_CONFIG)
  run("pkg-config" "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${prefix}/share/pkgconfig"
      "${PKG_CONFIG}" --cflags quorbelix)
  separate_arguments(flags UNIX_COMMAND "${run_output}")
  run("compiling c_host.c with pkg-config's flags" "${C_COMPILER}" -std=c99 -Wall -Wextra
      -pedantic -Werror -fsyntax-only ${flags} "${SOURCE_DIRECTORY}/examples/c_host/c_host.c")
endif()
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
