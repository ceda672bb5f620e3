# Installs the build to a new prefix and builds tests/plugin_checks against it, on a C++ plugin
# written from the docs (plugin_from_the_docs.cpp): the package's quorbelix_add_plugin_checks()
# registers one CTest test per group of checks on the plugin there, every group that --list names,
# and each runs and passes, leaving its JUnit report. The same plugin with its six declared without
# extern "C" does not build: quorbelix_add_plugin()'s export check fails the build, naming the C++
# names and saying extern "C", and leaves no library behind. On Windows, the plugin with its six
# marked __declspec(dllexport) too builds, with a warning naming the decorated names.
# The checks' tests each have a time-out, 300 s unless given; the same plugin stuck in its Sort fails
# by the one given.
#   -DBUILD_DIRECTORY=... -DSOURCE_DIRECTORY=... -DWORK_DIRECTORY=... -DEMULATOR=a|b -DCTEST=...
#   [-DTOOLCHAIN_FILE=...]
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(project "${WORK_DIRECTORY}/project")
set(plugin_source "${SOURCE_DIRECTORY}/tests/plugin_checks/plugin_from_the_docs.cpp")
include(${CMAKE_CURRENT_LIST_DIR}/../installed_prefix.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../time_outs.cmake)
run("configuring tests/plugin_checks" "${CMAKE_COMMAND}" -S "${SOURCE_DIRECTORY}/tests/plugin_checks"
    -B "${project}" -G Ninja ${configure} -DPLUGIN_SOURCE=${plugin_source})
run("building tests/plugin_checks" "${CMAKE_COMMAND}" --build "${project}")

# The same plugin with its six declared without extern "C", and on Windows with each marked
# __declspec(dllexport) as well, built by the same project in a folder of its own; what the build
# printed, its lines joined.
file(READ "${plugin_source}" source)
function(build_variant name from to expect_status)
  string(REPLACE "${from}" "${to}" variant "${source}")
  if(variant STREQUAL source)
    message(FATAL_ERROR "${plugin_source} no longer holds '${from}'")
  endif()
  file(WRITE "${WORK_DIRECTORY}/${name}.cpp" "${variant}")
  # More options for the project after the four.
  run("configuring tests/plugin_checks ${name}" "${CMAKE_COMMAND}"
      -S "${SOURCE_DIRECTORY}/tests/plugin_checks" -B "${WORK_DIRECTORY}/${name}" -G Ninja
      ${configure} -DPLUGIN_SOURCE=${WORK_DIRECTORY}/${name}.cpp ${ARGN})
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIRECTORY}/${name}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expect_status)
    message(FATAL_ERROR "building ${name} gave status ${status}:\n${out}${err}")
  endif()
  string(REGEX REPLACE "\n +" " " joined "${out}${err}")
  set(build_output "${joined}" PARENT_SCOPE)
endfunction()

build_variant(without_extern_c "extern \"C\" " "" 1)
if(NOT build_output MATCHES "checked_plugin[.](so|dll): not exported: InitializePlugin, UninitializePlugin, ServiceStart, ServiceStop, GetPluginInfo, GetCppObject; (the library defines|its objects define) '_?_Z16InitializePluginPN9quorbelix5IHostE(@4)?', [^;]* and '_?_Z12GetCppObjectPKc(@4)?' instead, C[+][+] names: declare the six extern \"C\" [(]docs/writing-a-plugin.md[)]")
  message(FATAL_ERROR "the build of the plugin without extern \"C\" failed without saying so:\n"
                      "${build_output}")
endif()
file(GLOB left_behind "${WORK_DIRECTORY}/without_extern_c/checked_plugin.so"
     "${WORK_DIRECTORY}/without_extern_c/checked_plugin.dll")
if(left_behind)
  message(FATAL_ERROR "the export check left ${left_behind} behind")
endif()
if(TOOLCHAIN_FILE)
  build_variant(also_marked "extern \"C\" " "extern \"C\" __declspec(dllexport) " 0)
  if(NOT build_output MATCHES "checked_plugin.dll: the library also exports 'InitializePlugin@4' beside InitializePlugin, [^:]*'GetCppObject@4' beside GetCppObject: a host looks for the plain names alone")
    message(FATAL_ERROR "the plugin exported under both names built without a warning:\n"
                        "${build_output}")
  endif()
endif()

# The same plugin stuck in its Sort, checked with the validator's own --timeout out of reach: the
# sort group's test fails by the TIMEOUT given to quorbelix_add_plugin_checks, and no check's
# process outlives it.
build_variant(hangs_in_sort "    if (values == nullptr || count < 0) count = 0;\n"
              "    for (volatile bool forever = true; forever;) {\n    }\n    if (values == nullptr || count < 0) count = 0;\n"
              0 -DCHECK_TIMEOUT=5 -DCHECK_ARGUMENTS=--timeout=86400)
quorbelix_check_time_outs("${WORK_DIRECTORY}/hangs_in_sort" "${CTEST}")
if(NOT "checked_plugin.check.sort=5" IN_LIST time_outs)
  message(FATAL_ERROR "quorbelix_add_plugin_checks(... TIMEOUT 5) gave the time-outs ${time_outs}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E chdir "${WORK_DIRECTORY}/hangs_in_sort"
                        "${CTEST}" -R "^checked_plugin[.]check[.]sort$"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0 OR NOT out MATCHES "checked_plugin[.]check[.]sort [.]+[*][*][*]Timeout")
  message(FATAL_ERROR "the check of a plugin stuck in its Sort did not fail by its time-out of "
                      "5 s (status ${status}):\n${out}${err}")
endif()
# Ending the checks' processes is not instant under Wine.
foreach(attempt RANGE 50)
  execute_process(COMMAND pgrep -f "hangs_in_sort.checked_plugin" OUTPUT_VARIABLE left
                  RESULT_VARIABLE none_left)
  if(NOT none_left EQUAL 0)
    break()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 0.2)
endforeach()
if(none_left EQUAL 0)
  message(FATAL_ERROR "processes of the timed-out check outlived it:\n${left}")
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
run("listing the project's tests" "${CMAKE_COMMAND}" -E chdir "${project}" "${CTEST}" -N)
string(REGEX MATCHALL "checked_plugin\\.check\\.[a-z-]+" registered "${run_output}")
list(TRANSFORM groups PREPEND "checked_plugin.check.")
if(NOT registered STREQUAL groups)
  message(FATAL_ERROR "quorbelix_add_plugin_checks registered '${registered}' where the validator's "
                      "groups give '${groups}'")
endif()

# Each with a time-out of its own, 300 s when not given.
quorbelix_check_time_outs("${project}" "${CTEST}")
list(TRANSFORM registered APPEND "=300" OUTPUT_VARIABLE expected_time_outs)
if(NOT time_outs STREQUAL expected_time_outs)
  message(FATAL_ERROR "quorbelix_add_plugin_checks gave the time-outs '${time_outs}', expected "
                      "'${expected_time_outs}'")
endif()

run("the project's tests" "${CMAKE_COMMAND}" -E chdir "${project}" "${CTEST}" --output-on-failure)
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
