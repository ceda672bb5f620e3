# Installs the build to a new prefix and builds tests/plugin_checks against it, on a C++ plugin
# written from the docs (plugin_from_the_docs.cpp): the package's quorbelix_add_plugin_checks()
# registers one CTest test per group of checks on the plugin there, every group that --list names,
# and each runs and passes, leaving its JUnit report. The same plugin with its six declared without
# extern "C" does not build: natively quorbelix_add_plugin()'s export check fails the build,
# naming the C++ names and saying extern "C"; on Windows the linker, finding none of the names the
# module-definition file lists, already fails.
#   -DBUILD_DIRECTORY=... -DSOURCE_DIRECTORY=... -DWORK_DIRECTORY=... -DEMULATOR=a|b
#   [-DTOOLCHAIN_FILE=...]
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(project "${WORK_DIRECTORY}/project")
set(plugin_source "${SOURCE_DIRECTORY}/tests/plugin_checks/plugin_from_the_docs.cpp")
include(${CMAKE_CURRENT_LIST_DIR}/../installed_prefix.cmake)
run("configuring tests/plugin_checks" "${CMAKE_COMMAND}" -S "${SOURCE_DIRECTORY}/tests/plugin_checks"
    -B "${project}" -G Ninja ${configure} -DPLUGIN_SOURCE=${plugin_source})
run("building tests/plugin_checks" "${CMAKE_COMMAND}" --build "${project}")

file(READ "${plugin_source}" source)
string(REPLACE "extern \"C\" " "" source "${source}")
set(without_extern_c "${WORK_DIRECTORY}/plugin_without_extern_c.cpp")
file(WRITE "${without_extern_c}" "${source}")
set(broken_project "${WORK_DIRECTORY}/without_extern_c")
run("configuring tests/plugin_checks without extern \"C\"" "${CMAKE_COMMAND}"
    -S "${SOURCE_DIRECTORY}/tests/plugin_checks" -B "${broken_project}" -G Ninja ${configure}
    -DPLUGIN_SOURCE=${without_extern_c})
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${broken_project}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(build_output "${out}${err}")
string(REGEX REPLACE "\n +" " " build_output_joined "${build_output}")
if(status EQUAL 0)
  message(FATAL_ERROR "the plugin without extern \"C\" built:\n${build_output}")
endif()
if(NOT TOOLCHAIN_FILE AND NOT build_output_joined MATCHES
   "checked_plugin.so: not exported: InitializePlugin, UninitializePlugin, ServiceStart, ServiceStop, GetPluginInfo, GetCppObject; the library defines '_Z16InitializePluginPN9quorbelix5IHostE', [^;]* and '_Z12GetCppObjectPKc' instead, C\\+\\+ names: declare the six extern \"C\" \\(docs/writing-a-plugin.md\\)")
  message(FATAL_ERROR "the build of the plugin without extern \"C\" failed without saying so:\n"
                      "${build_output}")
endif()
file(GLOB left_behind "${broken_project}/checked_plugin.so")
if(left_behind)
  message(FATAL_ERROR "the export check left ${left_behind} behind")
endif()

# The groups the installed validator lists, each a test.
# Where the install puts programs differs by system (bin/, or the prefix itself for the zip).
file(GLOB_RECURSE validator "${prefix}/plugin-host" "${prefix}/plugin-host.exe")
run("plugin-host check --list" ${EMULATOR} ${validator} check --list)
string(REPLACE "\n" ";" lines "${run_output}")
set(groups "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([a-z-]+)\\.")
    if(NOT CMAKE_MATCH_1 IN_LIST groups)
      list(APPEND groups "${CMAKE_MATCH_1}")
    endif()
  endif()
endforeach()
run("listing the project's tests" "${CMAKE_COMMAND}" -E chdir "${project}" ctest -N)
string(REGEX MATCHALL "checked_plugin\\.check\\.[a-z-]+" registered "${run_output}")
list(TRANSFORM groups PREPEND "checked_plugin.check.")
if(NOT registered STREQUAL groups)
  message(FATAL_ERROR "quorbelix_add_plugin_checks registered '${registered}' where the validator's "
                      "groups give '${groups}'")
endif()

run("the project's tests" "${CMAKE_COMMAND}" -E chdir "${project}" ctest --output-on-failure)
foreach(test IN LISTS registered)
  if(NOT run_output MATCHES "${test} [.]+ +Passed")
    message(FATAL_ERROR "${test} did not pass:\n${run_output}")
  endif()
  string(REPLACE "checked_plugin.check." "" group "${test}")
  set(junit "${project}/checked_plugin-${group}-checks.xml")
  if(NOT EXISTS "${junit}")
    message(FATAL_ERROR "${test} left no JUnit report at ${junit}")
  endif()
  file(READ "${junit}" xml)
  if(NOT xml MATCHES "<testcase classname=\"plugin-host check.${group}\" name=\"${group}\\.[a-z-]+\"" OR
     NOT xml MATCHES "<property name=\"seed\" value=\"1\"/>")
    message(FATAL_ERROR "${junit} is not the group's report on seed 1:\n${xml}")
  endif()
endforeach()
message(STATUS "${run_output}")
