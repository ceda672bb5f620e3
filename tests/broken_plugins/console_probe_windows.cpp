// Linked into a sound plugin to say, as the library loads, whether the process that loaded it has
// a console. A check's process must have none: a console comes with a console server beside the
// process (under Wine a conhost.exe), whose end ends every process on its console.
#include <windows.h>

#include <cstdio>

namespace {

const bool saidSo = [] {
  if (GetConsoleCP() != 0) std::fputs("this process has a console\n", stdout);
  std::fflush(stdout);
  return true;
}();

}  // namespace
