#include "platform/crash_guard.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace quorbelix {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

const char* linePrefix = "";
const char* const volatile* currentDoing = nullptr;
int endStatus = 1;
// Set by EndProcessOnCrashInstead; the status first, so that a handler that sees the line sees it.
const char* volatile insteadLine = nullptr;
volatile sig_atomic_t insteadStatus = 1;
// Each signal's description, made before any signal can come: strsignal may not be called in a
// handler.
char descriptions[kSignalCount][64];
// A fault from a stack overflow needs a stack of its own to be reported on.
alignas(16) char handlerStack[64 * 1024];

void WriteAll(const char* text) {
  for (std::size_t left = strlen(text); left > 0;) {
    const ssize_t written = write(STDERR_FILENO, text, left);
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

void OnSignal(int signal) {
  const char* description = "a signal";
  for (std::size_t index = 0; index < kSignalCount; ++index) {
    if (kSignals[index] == signal) description = descriptions[index];
  }
  const char* const instead = insteadLine;
  if (instead != nullptr) {
    WriteAll(instead);
  } else {
    WriteAll(linePrefix);
    WriteAll(currentDoing != nullptr && *currentDoing != nullptr ? *currentDoing : "");
  }
  WriteAll(": ");
  WriteAll(description);
  WriteAll("\n");
  _exit(instead != nullptr ? insteadStatus : endStatus);
}

}  // namespace

void EndProcessOnCrash(const char* prefix, const char* const volatile* doing, int status) {
  linePrefix = prefix;
  currentDoing = doing;
  endStatus = status;
  stack_t alternate{};
  alternate.ss_sp = handlerStack;
  alternate.ss_size = sizeof handlerStack;
  sigaltstack(&alternate, nullptr);
  for (std::size_t index = 0; index < kSignalCount; ++index) {
    const char* name = strsignal(kSignals[index]);
    std::snprintf(descriptions[index], sizeof descriptions[index], "signal %d (%s)",
                  kSignals[index], name != nullptr ? name : "?");
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(kSignals[index], &action, nullptr);
  }
}

void EndProcessOnCrashInstead(const char* line, int status) {
  insteadStatus = status;
  insteadLine = line;
}

}  // namespace quorbelix
