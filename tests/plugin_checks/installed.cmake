# Installs the build to a new prefix and builds tests/plugin_checks against it: the package's
# quorbelix_add_plugin_checks() registers one CTest test per group of checks on the plugin there,
# every group that --list names, and each runs and passes, leaving its JUnit report.
#   -DBUILD_DIRECTORY=... -DSOURCE_DIRECTORY=... -DWORK_DIRECTORY=... -DEMULATOR=a|b
#   [-DTOOLCHAIN_FILE=...]
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(project "${WORK_DIRECTORY}/project")
include(${CMAKE_CURRENT_LIST_DIR}/../installed_prefix.cmake)
run("configuring tests/plugin_checks" "${CMAKE_COMMAND}" -S "${SOURCE_DIRECTORY}/tests/plugin_checks"
    -B "${project}" -G Ninja ${configure}
    -DPLUGIN_SOURCE=${SOURCE_DIRECTORY}/examples/c_plugin/c_plugin.c)
run("building tests/plugin_checks" "${CMAKE_COMMAND}" --build "${project}")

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
