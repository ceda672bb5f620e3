// Running a program as a child process and collecting what it writes, so that a crash or a hang in
// the child cannot take the parent with it. Paths, arguments and output are UTF-8 bytes.
#pragma once

#include <string>
#include <vector>

namespace quorbelix {

struct ChildOutcome {
  enum class Ending { kExited, kCrashed, kTimedOut, kNotStarted };
  Ending ending = Ending::kNotStarted;
  // The exit status for kExited; the signal number or exception code for kCrashed.
  unsigned long code = 0;
  // How the child ended, in words: "exit status 1", "signal 11 (Segmentation fault)",
  // "exception 0xC0000005 (access violation)", "timed out", "could not start: ...".
  std::string description;
  // Standard output and standard error together, in the order written, up to kOutputLimit bytes.
  std::string output;
};

inline constexpr std::size_t kChildOutputLimit = 4 * 1024 * 1024;

// Runs `program` with `arguments` (not including the program itself), with standard input empty
// and standard output and error going to one pipe. A child still running after
// `timeoutMilliseconds` is killed and reported as timed out.
ChildOutcome RunChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             int timeoutMilliseconds);

// The running program's own file, for starting it again as a child; empty if it cannot be told.
std::string ExecutablePath();

// For a child that may crash on purpose: no core file, no error dialog, no debugger; the parent
// learns of the crash from how the child ended.
void PrepareToCrashQuietly();

}  // namespace quorbelix
