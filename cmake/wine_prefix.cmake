# Under Wine, the tests share one Wine prefix (WINEPREFIX; the win32 preset keeps it in the build
# tree). Wine creates a missing prefix on first use, but several test processes starting at once on
# a fresh one trip over each other, so ctest creates or updates it once before any test starts.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/CTestCustom.cmake
       CONTENT "set(CTEST_CUSTOM_PRE_TEST \"\\\"${emulator}\\\" wineboot --init\")\n")
endif()
