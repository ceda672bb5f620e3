#include "platform/console.h"

// windows.h first: shellapi.h needs its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/windows/utf8.h"

namespace quorbelix {

std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int index = 1; index < count; ++index) arguments.push_back(Utf8FromWide(wide[index]));
  LocalFree(wide);
  return arguments;
}

void UseUtf8Output() {
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void UseBinaryInput() {
  _setmode(_fileno(stdin), _O_BINARY);
}

// Not _isatty, which is true of the NUL device too.
bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// A write to a pipe without a reader already fails there; no signal ends the program.
void ReportClosedOutputAsWriteError() {}

}  // namespace quorbelix
