#include "platform/process.h"

#include <windows.h>

#include <cstdio>

#include "platform/windows/exception_description.h"
#include "platform/windows/utf8.h"

namespace quorbelix {
namespace {

// Quotes one argument so that CommandLineToArgvW and the C runtime read it back unchanged:
// backslashes are literal except before a quote, where they are doubled.
void AppendQuoted(std::wstring* commandLine, const std::wstring& argument) {
  if (!commandLine->empty()) *commandLine += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    *commandLine += argument;
    return;
  }
  *commandLine += L'"';
  std::size_t backslashes = 0;
  for (wchar_t character : argument) {
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
    if (character == L'"') backslashes = backslashes * 2 + 1;
    commandLine->append(backslashes, L'\\');
    backslashes = 0;
    *commandLine += character;
  }
  commandLine->append(backslashes * 2, L'\\');
  *commandLine += L'"';
}

struct OutputReader {
  HANDLE pipe;
  std::string* output;
};

DWORD WINAPI ReadAll(void* parameter) {
  const OutputReader& reader = *static_cast<OutputReader*>(parameter);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(reader.pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    const std::size_t room = kChildOutputLimit - reader.output->size();
    reader.output->append(buffer, got < room ? got : room);
  }
  return 0;
}

LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* exception) {
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

ChildOutcome RunChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             int timeoutMilliseconds) {
  ChildOutcome outcome;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
    outcome.description =
        "could not start: CreatePipe failed, error " + std::to_string(GetLastError());
    return outcome;
  }
  // Only the write end goes to the child; were the read end inherited, the pipe would never end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  HANDLE noInput = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inheritable, OPEN_EXISTING, 0, nullptr);

  const std::wstring application = WideFromUtf8(program);
  std::wstring commandLine;
  AppendQuoted(&commandLine, application);
  for (const std::string& argument : arguments) AppendQuoted(&commandLine, WideFromUtf8(argument));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = noInput;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr,
                                      TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  const DWORD startError = GetLastError();
  CloseHandle(writeEnd);
  if (noInput != INVALID_HANDLE_VALUE) CloseHandle(noInput);
  if (!started) {
    CloseHandle(readEnd);
    outcome.description = "could not start '" + program + "': error " + std::to_string(startError);
    return outcome;
  }
  CloseHandle(process.hThread);

  OutputReader reader{readEnd, &outcome.output};
  HANDLE readerThread = CreateThread(nullptr, 0, &ReadAll, &reader, 0, nullptr);
  const DWORD waited =
      WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutMilliseconds));
  if (waited != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    outcome.ending = ChildOutcome::Ending::kTimedOut;
    outcome.description = "timed out";
  } else {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    outcome.code = code;
    // Exit statuses of that size are exception codes: the process ended by an unhandled exception.
    if ((code & 0xC0000000u) == 0xC0000000u) {
      outcome.ending = ChildOutcome::Ending::kCrashed;
      outcome.description = ExceptionDescription(code);
    } else {
      outcome.ending = ChildOutcome::Ending::kExited;
      outcome.description = "exit status " + std::to_string(code);
    }
  }
  // The child's end of the pipe is closed now, unless a process it started still holds it.
  if (readerThread != nullptr) {
    if (WaitForSingleObject(readerThread, 2000) != WAIT_OBJECT_0) CancelSynchronousIo(readerThread);
    WaitForSingleObject(readerThread, INFINITE);
    CloseHandle(readerThread);
  }
  CloseHandle(readEnd);
  CloseHandle(process.hProcess);
  return outcome;
}

std::string ExecutablePath() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  if (length == 0 || length >= sizeof path / sizeof path[0]) return {};
  return Utf8FromWide(std::wstring(path, length));
}

void PrepareToCrashQuietly() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(&EndWithExceptionCode);
}

}  // namespace quorbelix
