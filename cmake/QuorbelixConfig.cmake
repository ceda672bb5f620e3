# find_package(Quorbelix CONFIG) gives:
#   Quorbelix::headers      the contract's headers: quorbelix/quorbelix.h (C), quorbelix/quorbelix.hpp (C++)
#   Quorbelix::hosting      the hosting library, quorbelix/hosting.hpp: a host of the contract in
#                           C++17 (a static library; link it, and nothing else)
#   Quorbelix::plugin       the plugin library, to load by path ($<TARGET_FILE:Quorbelix::plugin>)
#   Quorbelix::host-check   the host checker, to load in place of it
#   Quorbelix::plugin-host  the demo host and validator
# and quorbelix_add_plugin(NAME SOURCES ...), which builds a plugin library of your own
# (QuorbelixPlugin.cmake says how); quorbelix_add_plugin_checks(TARGET target [TIMEOUT s]), which
# registers plugin-host check on it as CTest tests, and quorbelix_add_host_checks(NAME name
# COMMAND ... [TIMEOUT s]), which registers a host run under the host checker as one
# (QuorbelixChecks.cmake says how). Beside this file, mingw-w64-i686.cmake is a toolchain file for
# a 32-bit Windows build from Linux, whose tests run under Wine through wine_run.sh.
include("${CMAKE_CURRENT_LIST_DIR}/QuorbelixTargets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/QuorbelixPlugin.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/QuorbelixChecks.cmake")
