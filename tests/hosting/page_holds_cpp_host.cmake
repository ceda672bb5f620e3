# The host's page (docs/using-from-your-host.md) opens with examples/cpp_host/cpp_host.cpp whole:
# the page must hold the file's text as it is, so the two cannot drift apart.
#   -DPAGE=... -DSOURCE=...
file(READ "${PAGE}" page)
file(READ "${SOURCE}" source)
string(FIND "${page}" "```cpp\n${source}```\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} does not hold ${SOURCE} as it is, in a ```cpp block")
endif()
