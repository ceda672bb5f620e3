#include "platform/crash_guard.h"

#include <windows.h>

#include <csignal>
#include <cstring>
#include <string>

#include "platform/windows/exception_description.h"

namespace quorbelix {
namespace {

const char* linePrefix = "";
const char* const volatile* currentDoing = nullptr;
int endStatus = 1;
// Set by EndProcessOnCrashInstead; the status first, so that a handler that sees the line sees it.
const char* volatile insteadLine = nullptr;
volatile int insteadStatus = 1;

[[noreturn]] void EndWith(const std::string& what) {
  const char* const instead = insteadLine;
  const UINT status = static_cast<UINT>(instead != nullptr ? insteadStatus : endStatus);
  const std::string line =
      (instead != nullptr
           ? std::string(instead)
           : linePrefix + std::string(currentDoing != nullptr && *currentDoing != nullptr
                                          ? *currentDoing
                                          : "")) +
      ": " + what + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  // TerminateProcess, not ExitProcess: no library's detach handler runs after a fault.
  TerminateProcess(GetCurrentProcess(), status);
  ExitProcess(status);
}

LONG WINAPI OnException(EXCEPTION_POINTERS* exception) {
  EndWith(ExceptionDescription(exception->ExceptionRecord->ExceptionCode));
}

void OnAbort(int) {
  EndWith("aborted");
}

}  // namespace

void EndProcessOnCrash(const char* prefix, const char* const volatile* doing, int status) {
  linePrefix = prefix;
  currentDoing = doing;
  endStatus = status;
  // No error dialog, and no debugger: Wine starts winedbg for an unhandled exception, which writes
  // its dump to standard output, unless a filter of the program's own ends the process first.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(&OnException);
  std::signal(SIGABRT, &OnAbort);
}

void EndProcessOnCrashInstead(const char* line, int status) {
  insteadStatus = status;
  insteadLine = line;
}

}  // namespace quorbelix
