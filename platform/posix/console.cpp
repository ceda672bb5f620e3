#include "platform/console.h"

#include <unistd.h>

#include <csignal>

namespace quorbelix {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void UseUtf8Output() {}

void UseBinaryInput() {}

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

void ReportClosedOutputAsWriteError() {
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace quorbelix
