// Running a program as a child process, so that a crash or a hang in the child cannot take the
// parent with it, nor the child outlive the parent. The child reports on a channel of its own, a
// pipe beside its standard streams that the parent names to it on its command line; what it writes
// on standard output and error is collected apart. Paths, arguments and output are UTF-8 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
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
  // What the child sent on its result channel, up to kChildResultLimit bytes.
  std::string results;
  // The first kChildOutputKept bytes of its standard output and standard error together, in the
  // order written; `outputBytes` counts all it wrote there.
  std::string output;
  std::size_t outputBytes = 0;
};

inline constexpr std::size_t kChildResultLimit = 16 * 1024 * 1024;
inline constexpr std::size_t kChildOutputKept = 4096;

// An argument equal to this is handed to the child as the name of its end of the result channel.
inline constexpr char kResultChannelArgument[] = "{result-channel}";

// Runs `program` with `arguments` (not including the program itself), with standard input empty,
// standard output and error going to one pipe, and the result channel to another. The child runs
// in a process group of its own (on Windows a job object that ends with this process), which is
// ended with it, so nothing it started outlives it. A child still running after
// `timeoutMilliseconds` is killed and reported as timed out. [any thread]
ChildOutcome RunChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             int timeoutMilliseconds);

// From now on an interrupt (SIGINT, SIGTERM or SIGHUP; on Windows a console control event) ends
// every child RunChildProcess has running, writes `message` on standard error, and ends this
// process with 128 + the signal's number (on Windows 130). `message` must live until the process
// ends. [call once, early in main]
void EndOnInterrupt(const char* message);

// The child's side: opens the result channel its parent named (the argument that stood for
// kResultChannelArgument); false when `name` names none. From then on the child ends when its
// parent does, however the parent ends. [call once, before SendOnResultChannel]
bool OpenResultChannel(const std::string& name);
// Writes all of `bytes` on the result channel; false when it is not open or the write failed.
bool SendOnResultChannel(std::string_view bytes);

// The running program's own file, for starting it again as a child; empty if it cannot be told.
std::string ExecutablePath();

// For a child that may crash on purpose: no core file, no error dialog, no debugger; the parent
// learns of the crash from how the child ended.
void PrepareToCrashQuietly();

}  // namespace quorbelix
