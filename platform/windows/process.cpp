#include "platform/process.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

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

// Collects what one pipe brings until it ends: the first `limit` bytes kept, all of them counted.
struct PipeReader {
  HANDLE pipe;
  std::string* kept;
  std::size_t limit;
  std::size_t* count;
};

DWORD WINAPI ReadAll(void* parameter) {
  const PipeReader& reader = *static_cast<PipeReader*>(parameter);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(reader.pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    const std::size_t room = reader.limit - reader.kept->size();
    reader.kept->append(buffer, got < room ? got : room);
    if (reader.count != nullptr) *reader.count += got;
  }
  return 0;
}

LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* exception) {
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

// The job objects of the children now running, one per child, for the console control handler to
// end. Held across starting a child and placing it in its job, so that no interrupt comes between.
std::mutex jobsLock;
std::vector<HANDLE> runningJobs;

const char* interruptMessage = "";
constexpr UINT kInterruptedStatus = 130;

BOOL WINAPI OnControlEvent(DWORD) {
  // Held until the process is ended: a thread that sees its child end by the job's termination
  // takes the lock next, and so cannot finish the run, and exit with its verdict, first.
  jobsLock.lock();
  for (HANDLE job : runningJobs) TerminateJobObject(job, kInterruptedStatus);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), interruptMessage,
            static_cast<DWORD>(std::strlen(interruptMessage)), &written, nullptr);
  TerminateProcess(GetCurrentProcess(), kInterruptedStatus);
  return TRUE;
}

// A job that ends its processes when its last handle closes, which this process's end does too.
HANDLE NewJob() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

HANDLE channel = INVALID_HANDLE_VALUE;

}  // namespace

ChildOutcome RunChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             int timeoutMilliseconds) {
  ChildOutcome outcome;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  HANDLE resultsRead = nullptr;
  HANDLE resultsWrite = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
    outcome.description =
        "could not start: CreatePipe failed, error " + std::to_string(GetLastError());
    return outcome;
  }
  if (!CreatePipe(&resultsRead, &resultsWrite, &inheritable, 0)) {
    outcome.description =
        "could not start: CreatePipe failed, error " + std::to_string(GetLastError());
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return outcome;
  }
  // Only the write ends go to the child; were a read end inherited, its pipe would never end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(resultsRead, HANDLE_FLAG_INHERIT, 0);
  HANDLE noInput = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inheritable, OPEN_EXISTING, 0, nullptr);

  // An inherited handle keeps its value in the child.
  const std::wstring channelName = std::to_wstring(
      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(resultsWrite)));
  const std::wstring application = WideFromUtf8(program);
  std::wstring commandLine;
  AppendQuoted(&commandLine, application);
  for (const std::string& argument : arguments) {
    AppendQuoted(&commandLine,
                 argument == kResultChannelArgument ? channelName : WideFromUtf8(argument));
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = noInput;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  HANDLE job = NewJob();
  BOOL started = FALSE;
  DWORD startError = 0;
  {
    // Started suspended, so that it runs nothing before it is in its job. Detached: with no console
    // of its own, no console server is started beside it (under Wine a conhost.exe), whose end
    // would end the child with it, by exit status 0 and before its result, and which would hold
    // the child's pipes open as long as it ran.
    const std::lock_guard<std::mutex> lock(jobsLock);
    started =
        CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       DETACHED_PROCESS | CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
    startError = GetLastError();
    if (started && job != nullptr) {
      if (AssignProcessToJobObject(job, process.hProcess)) {
        runningJobs.push_back(job);
      } else {
        CloseHandle(job);
        job = nullptr;
      }
    }
  }
  CloseHandle(writeEnd);
  CloseHandle(resultsWrite);
  if (noInput != INVALID_HANDLE_VALUE) CloseHandle(noInput);
  if (!started) {
    if (job != nullptr) CloseHandle(job);
    CloseHandle(readEnd);
    CloseHandle(resultsRead);
    outcome.description = "could not start '" + program + "': error " + std::to_string(startError);
    return outcome;
  }
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);

  PipeReader outputReader{readEnd, &outcome.output, kChildOutputKept, &outcome.outputBytes};
  PipeReader resultsReader{resultsRead, &outcome.results, kChildResultLimit, nullptr};
  HANDLE readers[2] = {CreateThread(nullptr, 0, &ReadAll, &outputReader, 0, nullptr),
                       CreateThread(nullptr, 0, &ReadAll, &resultsReader, 0, nullptr)};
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
  // What the child started ends with it.
  if (job != nullptr) {
    const std::lock_guard<std::mutex> lock(jobsLock);
    TerminateJobObject(job, 1);
    runningJobs.erase(std::find(runningJobs.begin(), runningJobs.end(), job));
    CloseHandle(job);
  }
  // The child's ends of the pipes are closed now, unless a process it started still holds them.
  for (HANDLE reader : readers) {
    if (reader == nullptr) continue;
    if (WaitForSingleObject(reader, 2000) != WAIT_OBJECT_0) CancelSynchronousIo(reader);
    WaitForSingleObject(reader, INFINITE);
    CloseHandle(reader);
  }
  CloseHandle(readEnd);
  CloseHandle(resultsRead);
  CloseHandle(process.hProcess);
  return outcome;
}

void EndOnInterrupt(const char* message) {
  interruptMessage = message;
  SetConsoleCtrlHandler(&OnControlEvent, TRUE);
}

bool OpenResultChannel(const std::string& name) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(name.c_str(), &end, 10);
  if (name.empty() || end != name.c_str() + name.size()) return false;
  HANDLE handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
  if (GetFileType(handle) != FILE_TYPE_PIPE) return false;
  // Not for whatever the plugin may start.
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
  channel = handle;
  return true;
}

bool SendOnResultChannel(std::string_view bytes) {
  if (channel == INVALID_HANDLE_VALUE) return false;
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(channel, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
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
