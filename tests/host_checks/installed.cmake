# Installs the build to a new prefix and builds tests/host_checks against it: the package's
# quorbelix_add_host_checks() registers each host under the host checker as a CTest test, which
# passes for the sound host and for a warning, and fails for a fault, or a warning under --strict,
# printing the failed check; each leaves its JUnit report, the failure in it.
#   -DBUILD_DIRECTORY=... -DSOURCE_DIRECTORY=... -DWORK_DIRECTORY=... [-DTOOLCHAIN_FILE=...]
cmake_minimum_required(VERSION 3.25)
set(project "${WORK_DIRECTORY}/project")
include(${CMAKE_CURRENT_LIST_DIR}/../installed_prefix.cmake)
run("configuring tests/host_checks" "${CMAKE_COMMAND}" -S "${SOURCE_DIRECTORY}/tests/host_checks"
    -B "${project}" -G Ninja ${configure} -DSOURCE_DIRECTORY=${SOURCE_DIRECTORY})
run("building tests/host_checks" "${CMAKE_COMMAND}" --build "${project}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E chdir "${project}" ctest -V
                OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "${output}${errors}")

# Each test: whether it passes, the check its output and its JUnit report must name as failed
# (none: no failure may be there), and the warning its output must show.
set(cases
  c_host Passed - -
  keeps_object Failed host.objects-released -
  release_twice Failed host.call-after-release -
  takes_no_reference Passed - host.handed-out-references
  takes_no_reference_strict Failed host.handed-out-references -)
set(problems "")
while(cases)
  list(POP_FRONT cases test due failed warned)
  if(NOT output MATCHES "Test +#[0-9]+: ${test} [.]+ *(\\*\\*\\*)?${due}")
    string(APPEND problems "${test}: not ${due}\n")
  endif()
  set(junit "${project}/${test}-host-checks.xml")
  if(NOT EXISTS "${junit}")
    string(APPEND problems "${test}: no JUnit report at ${junit}\n")
    continue()
  endif()
  file(READ "${junit}" xml)
  if(NOT xml MATCHES "<testsuite name=\"${test}\" tests=\"2[0-9]\" ")
    string(APPEND problems "${test}: ${junit} is not the report's checks:\n${xml}\n")
  endif()
  string(REGEX MATCHALL "name=\"[a-z.-]+\" time=\"[0-9.]+\">\n      <failure" failures "${xml}")
  if(failed STREQUAL "-")
    if(failures)
      string(APPEND problems "${test}: failures in its JUnit report: ${failures}\n")
    endif()
  else()
    if(NOT failures MATCHES "^name=\"${failed}\" [^;]*$")
      string(APPEND problems "${test}: its JUnit report fails '${failures}', not ${failed} alone\n")
    endif()
    if(NOT output MATCHES "\n([0-9]+: )?FAIL  ${failed}: ")
      string(APPEND problems "${test}: its output does not show FAIL ${failed}\n")
    endif()
  endif()
  if(NOT warned STREQUAL "-" AND NOT output MATCHES "\n([0-9]+: )?WARN  ${warned}: ")
    string(APPEND problems "${test}: its output does not show WARN ${warned}\n")
  endif()
endwhile()
if(problems)
  message(FATAL_ERROR "quorbelix_add_host_checks:\n${problems}")
endif()
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
