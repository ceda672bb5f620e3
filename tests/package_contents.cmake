# The zip for Windows users holds, under one folder named for the version, the library,
# plugin-host, the contract's headers, the examples, the CMake package, README.txt and the notice of
# what plugin-host has compiled in, and nothing else. Unpacked, README.txt's commands work as
# written: those for a POSIX shell run through sh (with wine before each program and the zip's own
# toolchain file for CMake, as it says for Linux), those for cmd through Wine's cmd, and its
# pkg-config lines through sh; and the examples' CMakeLists.txt build against the zip's own
# package, their tests run by ctest under the Wine that toolchain file finds: each test with a
# time-out of its own, each project's in a Wine prefix of its build folder's own, whatever
# WINEPREFIX says, its session still running when ctest is done, and ~/.wine left alone.
#   -DBUILD_DIRECTORY=... -DWORK_DIRECTORY=... -DEMULATOR=a|b -DPACKAGE_FOLDER=Quorbelix-1.0.0-win32
#   -DCTEST=... -DWINESERVER=...
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/c_host/output.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/hosting/cpp_host.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/time_outs.cmake)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE "${WORK_DIRECTORY}")

function(run what)
  cmake_parse_arguments(PARSE_ARGV 1 run "" "IN" "COMMAND")
  execute_process(COMMAND ${run_COMMAND} WORKING_DIRECTORY "${run_IN}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${CMAKE_COMMAND}" -E chdir "${BUILD_DIRECTORY}"
                        cpack -G ZIP -B "${WORK_DIRECTORY}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB packages "${WORK_DIRECTORY}/*.zip")
list(LENGTH packages count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no zip (status ${status}):\n${out}${err}")
endif()
run("listing ${packages}" COMMAND "${CMAKE_COMMAND}" -E tar tf "${packages}")
string(REPLACE "\n" ";" entries "${run_output}")
list(REMOVE_ITEM entries "")
list(FILTER entries EXCLUDE REGEX "/$")
list(SORT entries)
set(expected
    Quorbelix.dll QuorbelixHostCheck.dll README.txt docs/host-checker.md docs/validator.md
    docs/writing-a-plugin.md
    examples/c_host/CMakeLists.txt examples/c_host/c_host.c examples/c_plugin/CMakeLists.txt
    examples/c_plugin/c_plugin.c examples/c_plugin/c_plugin.def examples/cpp_host/CMakeLists.txt
    examples/cpp_host/cpp_host.cpp examples/cpp_plugin/CMakeLists.txt
    examples/cpp_plugin/cpp_plugin.cpp include/quorbelix/conventions.h include/quorbelix/hosting.hpp
    include/quorbelix/quorbelix.h include/quorbelix/quorbelix.hpp
    lib/libQuorbelix.dll.a lib/libQuorbelixHostCheck.dll.a lib/libquorbelix_hosting.a
    lib/cmake/Quorbelix/QuorbelixConfig.cmake
    lib/cmake/Quorbelix/QuorbelixConfigVersion.cmake lib/cmake/Quorbelix/QuorbelixPlugin.cmake
    lib/cmake/Quorbelix/QuorbelixChecks.cmake lib/cmake/Quorbelix/QuorbelixExportCheck.cmake
    lib/cmake/Quorbelix/QuorbelixHostCheckTest.cmake
    lib/cmake/Quorbelix/mingw-w64-i686.cmake lib/cmake/Quorbelix/wine_run.sh
    lib/cmake/Quorbelix/QuorbelixTargets-release.cmake lib/cmake/Quorbelix/QuorbelixTargets.cmake
    lib/pkgconfig/quorbelix-hosting.pc plugin-host.exe share/pkgconfig/quorbelix.pc
    third-party-notices.txt)
list(TRANSFORM expected PREPEND "${PACKAGE_FOLDER}/")
list(SORT expected)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "${packages} holds '${entries}', expected '${expected}'")
endif()

set(unpacked "${WORK_DIRECTORY}/unpacked")
file(MAKE_DIRECTORY "${unpacked}")
run("unpacking ${packages}" IN "${unpacked}" COMMAND "${CMAKE_COMMAND}" -E tar xf "${packages}")
set(folder "${unpacked}/${PACKAGE_FOLDER}")

# README.txt's command lines for one shell: the indented lines after each "  in SHELL" line (or
# "  HEADING"), up to the next blank line.
file(STRINGS "${folder}/README.txt" readme)
function(readme_commands shell out)
  set(heading "in ${shell}")
  if(ARGC GREATER 2)
    set(heading "${ARGV2}")
  endif()
  set(commands "")
  set(inside OFF)
  foreach(line IN LISTS readme)
    if(line MATCHES "^  ${heading}")
      set(inside ON)
    elseif(line STREQUAL "")
      set(inside OFF)
    elseif(inside)
      string(STRIP "${line}" line)
      list(APPEND commands "${line}")
    endif()
  endforeach()
  set(${out} "${commands}" PARENT_SCOPE)
endfunction()

readme_commands("a POSIX shell" posix_commands)
readme_commands("cmd" cmd_commands)
list(LENGTH posix_commands posix_count)
list(LENGTH cmd_commands cmd_count)
if(posix_count LESS 12 OR NOT posix_count EQUAL cmd_count)
  message(FATAL_ERROR "README.txt gives ${posix_count} POSIX and ${cmd_count} cmd commands, "
                      "expected the same 12 or more: '${posix_commands}' '${cmd_commands}'")
endif()
# The toolchain file README.txt says to add to CMake's lines from Linux.
file(READ "${folder}/README.txt" readme_text)
if(NOT readme_text MATCHES "From Linux, add (\"-DCMAKE_TOOLCHAIN_FILE=[^\"]+\")")
  message(FATAL_ERROR "README.txt names no toolchain file to add from Linux")
endif()
set(toolchain_option "${CMAKE_MATCH_1}")
# Each POSIX line as written, with what README.txt says to add on Linux: Wine before a program, the
# toolchain file for CMake; and warnings as errors.
string(REPLACE ";" " " emulator_words "${EMULATOR}")
set(strict_flags "-Wall -Wextra -pedantic -Werror")
foreach(command IN LISTS posix_commands)
  string(REPLACE "-pedantic " "-pedantic -Werror " command "${command}")
  string(REGEX REPLACE "^\\./" "${emulator_words} ./" command "${command}")
  string(REGEX REPLACE "^cmake -S .*$"
         "\\0 ${toolchain_option} -G Ninja '-DCMAKE_C_FLAGS=${strict_flags}' '-DCMAKE_CXX_FLAGS=${strict_flags}'"
         command "${command}")
  run("README.txt's '${command}'" IN "${folder}" COMMAND sh -c "${command}")
  if(command MATCHES "plugin-host.exe check" AND
     NOT run_output MATCHES "\n35 checks: 35 passed, 0 failed, 0 warnings, 0 not applicable; seed [0-9]+\n$")
    message(FATAL_ERROR "plugin-host check on the plugin built as README.txt says:\n${run_output}")
  endif()
endforeach()
quorbelix_check_c_host_output("${folder}/c_host.exe" "${folder}/Quorbelix.dll" "${EMULATOR}"
                              ON "${WORK_DIRECTORY}/run")
quorbelix_check_cpp_host("${folder}/cpp_host.exe" "${folder}/Quorbelix.dll"
                         "${folder}/QuorbelixHostCheck.dll" "${EMULATOR}" ON "${WORK_DIRECTORY}/cpp_run")
# The lines with pkg-config, in one shell, as they export PKG_CONFIG_PATH for the next: the C++
# host built again, on the flags and libraries of the zip's quorbelix-hosting.pc, and run.
readme_commands("" pkg_config_commands "with pkg-config, in a POSIX shell")
list(LENGTH pkg_config_commands pkg_config_count)
if(NOT pkg_config_count EQUAL 3)
  message(FATAL_ERROR "README.txt gives ${pkg_config_count} lines with pkg-config, expected 3: "
                      "'${pkg_config_commands}'")
endif()
list(TRANSFORM pkg_config_commands REPLACE "-pedantic " "-pedantic -Werror ")
list(TRANSFORM pkg_config_commands REPLACE "^\\./" "${emulator_words} ./")
list(JOIN pkg_config_commands " &&\n" pkg_config_script)
file(REMOVE "${folder}/cpp_host.exe")
run("README.txt's lines with pkg-config:\n${pkg_config_script}\n" IN "${folder}"
    COMMAND sh -c "${pkg_config_script}")
quorbelix_check_c_host_output("${folder}/cpp_host.exe" "${folder}/Quorbelix.dll" "${EMULATOR}" ON
                              "${WORK_DIRECTORY}/pkg_config_run")

# The examples' own tests, in the build folders README.txt's CMake lines made: the host on the zip's
# DLL, plugin-host check on the plugin. Each project's tests run in the Wine prefix of its own build
# folder, with another named by WINEPREFIX and a home of their own, which both stay untouched.
set(home "${WORK_DIRECTORY}/home")
set(elsewhere "${WORK_DIRECTORY}/elsewhere")
file(MAKE_DIRECTORY "${home}")
set(prefixes "")
foreach(example c_host cpp_host c_plugin cpp_plugin)
  string(REPLACE "_" "-" folder_name "build-${example}")
  quorbelix_check_time_outs("${folder}/${folder_name}" "${CTEST}")
  run("examples/${example}'s own test from the zip" IN "${folder}/${folder_name}"
      COMMAND "${CMAKE_COMMAND}" -E env "HOME=${home}" "WINEPREFIX=${elsewhere}"
              "${CTEST}" --output-on-failure --no-tests=error)
  list(APPEND prefixes "${folder}/${folder_name}/wine-prefix")
endforeach()
# Wine's server left to itself ends 3 s after the last program of its session; the kit's is kept for
# 60 s.
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 4)
set(problems "")
foreach(wine_prefix IN LISTS prefixes)
  if(NOT IS_DIRECTORY "${wine_prefix}/drive_c")
    string(APPEND problems "no Wine prefix was made at ${wine_prefix}\n")
  endif()
  # wineserver -k0 signals the prefix's server with 0, which only asks whether it runs (status 0),
  # and starts none; then the server is ended, and waited for.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "WINEPREFIX=${wine_prefix}" sh -c
                          [["$1" -k0 </dev/null >/dev/null 2>&1]] sh "${WINESERVER}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(APPEND problems "the session of ${wine_prefix} was not kept\n")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "WINEPREFIX=${wine_prefix}" sh -c
                          [["$1" -k; "$1" -w]] sh "${WINESERVER}")
endforeach()
if(EXISTS "${home}/.wine" OR EXISTS "${elsewhere}")
  string(APPEND problems "the examples' tests wrote ${home}/.wine or ${elsewhere}\n")
endif()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
# The lines that run a program in cmd, through Wine's cmd; the compilers' lines are the POSIX ones,
# and CMake's are but for the current folder's name.
foreach(command IN LISTS cmd_commands)
  if(command MATCHES "^i686-w64-mingw32-" AND NOT command IN_LIST posix_commands)
    message(FATAL_ERROR "README.txt's cmd line '${command}' is none of its POSIX lines")
  endif()
  if(NOT command MATCHES "^(i686-w64-mingw32-g(cc|\\+\\+)|cmake) ")
    run("README.txt's cmd line '${command}'" IN "${folder}" COMMAND ${EMULATOR} cmd /c "${command}")
    if(NOT run_output MATCHES "(Sorted: -1 3 3 5|35 checks: 35 passed, 0 failed)[^\n]*\n$")
      message(FATAL_ERROR "'${command}' in cmd printed:\n${run_output}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIRECTORY}")
