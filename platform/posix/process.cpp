#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

extern char** environ;

namespace quorbelix {
namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left < INT_MAX ? left : INT_MAX);
}

std::string SignalDescription(int signal) {
  const char* name = strsignal(signal);
  return "signal " + std::to_string(signal) +
         (name != nullptr ? " (" + std::string(name) + ")" : "");
}

// Waits for the child until `deadline`; returns false if it is still running then.
bool WaitUntil(pid_t child, Clock::time_point deadline, int* status) {
  for (;;) {
    const pid_t ended = waitpid(child, status, WNOHANG);
    if (ended == child) return true;
    if (ended < 0 && errno != EINTR) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

ChildOutcome RunChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             int timeoutMilliseconds) {
  ChildOutcome outcome;
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) {
    outcome.description = std::string("could not start: pipe: ") + std::strerror(errno);
    return outcome;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // dup2 clears close-on-exec on the copies, so only standard output and error reach the child.
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  if (spawned != 0) {
    close(output[0]);
    outcome.description = "could not start '" + program + "': " + std::strerror(spawned);
    return outcome;
  }

  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  bool timedOut = false;
  char buffer[4096];
  for (;;) {
    pollfd readable{output[0], POLLIN, 0};
    const int ready = poll(&readable, 1, MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      timedOut = true;
      break;
    }
    const ssize_t got = read(output[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const std::size_t room = kChildOutputLimit - outcome.output.size();
    outcome.output.append(buffer, std::min(room, static_cast<std::size_t>(got)));
  }
  close(output[0]);

  // The child may close its output and still not end.
  int status = 0;
  if (timedOut || !WaitUntil(child, deadline, &status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    outcome.ending = ChildOutcome::Ending::kTimedOut;
    outcome.description = "timed out";
    return outcome;
  }
  if (WIFSIGNALED(status)) {
    outcome.ending = ChildOutcome::Ending::kCrashed;
    outcome.code = static_cast<unsigned long>(WTERMSIG(status));
    outcome.description = SignalDescription(WTERMSIG(status));
  } else {
    outcome.ending = ChildOutcome::Ending::kExited;
    outcome.code = static_cast<unsigned long>(WEXITSTATUS(status));
    outcome.description = "exit status " + std::to_string(outcome.code);
  }
  return outcome;
}

std::string ExecutablePath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<std::size_t>(length));
}

void PrepareToCrashQuietly() {
  const rlimit noCoreFile{0, 0};
  setrlimit(RLIMIT_CORE, &noCoreFile);
}

}  // namespace quorbelix
