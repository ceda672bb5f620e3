# Installs the build to a new prefix and builds tests/host_checks against it: the package's
# quorbelix_add_host_checks() registers each host under the host checker as a CTest test, which
# passes for the sound host and for a warning, and fails for a fault, or a warning under --strict,
# printing the failed check; each leaves its JUnit report, the failure in it. A host that never
# ends fails by its time-out, saying so, and every test has a time-out of its own. A name that
# cannot be a test's or a file's, and a time-out that is no number of seconds, are refused when
# the project is configured, with a message that says why.
#   -DBUILD_DIRECTORY=... -DSOURCE_DIRECTORY=... -DWORK_DIRECTORY=... [-DTOOLCHAIN_FILE=...]
#   -DCTEST=...
cmake_minimum_required(VERSION 3.25)
set(project "${WORK_DIRECTORY}/project")
include(${CMAKE_CURRENT_LIST_DIR}/../installed_prefix.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../time_outs.cmake)
run("configuring tests/host_checks" "${CMAKE_COMMAND}" -S "${SOURCE_DIRECTORY}/tests/host_checks"
    -B "${project}" -G Ninja ${configure} -DSOURCE_DIRECTORY=${SOURCE_DIRECTORY})
run("building tests/host_checks" "${CMAKE_COMMAND}" --build "${project}")
quorbelix_check_time_outs("${project}" "${CTEST}")
# The host's time-out, 120 s by default, and a minute more for the whole test.
if(NOT "c_host=181" IN_LIST time_outs OR NOT "hangs=66" IN_LIST time_outs)
  message(FATAL_ERROR "quorbelix_add_host_checks gave the time-outs ${time_outs}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E chdir "${project}" "${CTEST}" -V
                OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "${output}${errors}")

# Each test: whether it passes, the check its output and its JUnit report must name as failed
# (none: no failure may be there), and the warning its output must show.
set(cases
  c_host Passed - -
  keeps_object Failed host.objects-released -
  release_twice Failed host.release-below-zero -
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
# The host that never ends: stopped after its 5 s, the test failed, saying why.
if(NOT output MATCHES "Test +#[0-9]+: hangs [.]+ *[*][*][*]Failed" OR
   NOT output MATCHES "hangs: the host did not end within its time-out of 5 s and was stopped")
  string(APPEND problems "hangs: not failed by its time-out of 5 s\n")
endif()

# What the function refuses, each in a configure of its own: the variable set, and what the
# message must say (SEMICOLON standing for the ';' a CMake list would split at).
set(refusals
  "REFUSED_NAME=mySEMICOLONhost" "NAME mySEMICOLONhost[)]: a test's name cannot hold 'SEMICOLON'"
  "REFUSED_NAME=my/host" "NAME my/host[)]: the name cannot hold '/'"
  "REFUSED_NAME=my:host" "NAME my:host[)]: the name cannot hold ':'"
  "REFUSED_TIMEOUT=0" "TIMEOUT takes a number of seconds above 0, not '0'"
  "REFUSED_TIMEOUT=ten" "TIMEOUT takes a number of seconds above 0, not 'ten'"
  "REFUSED_TIMEOUT=" "TIMEOUT takes a number of seconds above 0, not ''")
set(index 0)
while(refusals)
  list(POP_FRONT refusals setting expected)
  string(REPLACE "SEMICOLON" ";" setting "${setting}")
  string(REPLACE "SEMICOLON" ";" expected "${expected}")
  math(EXPR index "${index} + 1")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIRECTORY}/tests/host_checks"
                          -B "${WORK_DIRECTORY}/refused_${index}" -G Ninja ${configure}
                          -DSOURCE_DIRECTORY=${SOURCE_DIRECTORY} "-D${setting}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "\n +" " " said "${err}")
  if(status EQUAL 0 OR NOT said MATCHES "CMake Error at [^\n]*QuorbelixChecks.cmake:[0-9]+ [(]message[)]: quorbelix_add_host_checks[(][^\n]*${expected}")
    string(APPEND problems "-D${setting}: not refused saying '${expected}' (status ${status}):\n"
                           "${err}\n")
  endif()
endwhile()
if(problems)
  message(FATAL_ERROR "quorbelix_add_host_checks:\n${problems}")
endif()
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
