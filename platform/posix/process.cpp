#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace quorbelix {
namespace {

using Clock = std::chrono::steady_clock;

// The child's end of the result channel: the first descriptor after the standard streams.
constexpr int kChannelDescriptor = 3;

// The process groups of the children now running, one per child, for the interrupt handler and
// the exit handler to end: a slot holds 0 or a group's number, and is read from a signal handler,
// so it is a lock-free atomic. More children than slots at once run unguarded.
constexpr std::size_t kGroupSlots = 64;
std::atomic<pid_t> runningGroups[kGroupSlots];
static_assert(std::atomic<pid_t>::is_always_lock_free);

void Register(pid_t group) {
  for (std::atomic<pid_t>& slot : runningGroups) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, group)) return;
  }
}

void Unregister(pid_t group) {
  for (std::atomic<pid_t>& slot : runningGroups) {
    pid_t held = group;
    if (slot.compare_exchange_strong(held, 0)) return;
  }
}

// Async-signal-safe.
void EndRunningChildren() {
  for (std::atomic<pid_t>& slot : runningGroups) {
    const pid_t group = slot.load();
    if (group > 0) kill(-group, SIGKILL);
  }
}

const char* interruptMessage = "";

void OnInterrupt(int signal) {
  EndRunningChildren();
  for (std::size_t left = std::strlen(interruptMessage), done = 0; left > 0;) {
    const ssize_t written = write(STDERR_FILENO, interruptMessage + done, left);
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
    left -= static_cast<std::size_t>(written);
  }
  _exit(128 + signal);
}

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// The interrupts blocked while a child is started and registered, so that none comes between.
class InterruptsBlocked {
 public:
  InterruptsBlocked() {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (int signal : kInterrupts) sigaddset(&interrupts, signal);
    pthread_sigmask(SIG_BLOCK, &interrupts, &before_);
  }
  InterruptsBlocked(const InterruptsBlocked&) = delete;
  InterruptsBlocked& operator=(const InterruptsBlocked&) = delete;
  ~InterruptsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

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

// Whether the child has ended, leaving it unreaped, so that its number, which is its group's, is
// not given to another process while the group is ended.
bool HasEnded(pid_t child) {
  siginfo_t info{};
  for (;;) {
    const int waited = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT);
    if (waited == 0) return info.si_pid == child;
    if (errno != EINTR) return true;
  }
}

void CloseBoth(int ends[2]) {
  close(ends[0]);
  close(ends[1]);
}

}  // namespace

ChildOutcome RunChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             int timeoutMilliseconds) {
  ChildOutcome outcome;
  int output[2];
  int results[2];
  if (pipe2(output, O_CLOEXEC) != 0) {
    outcome.description = std::string("could not start: pipe: ") + std::strerror(errno);
    return outcome;
  }
  if (pipe2(results, O_CLOEXEC) != 0) {
    outcome.description = std::string("could not start: pipe: ") + std::strerror(errno);
    CloseBoth(output);
    return outcome;
  }
  // dup2 onto the same number would leave close-on-exec set.
  if (results[1] == kChannelDescriptor) {
    const int moved = fcntl(results[1], F_DUPFD_CLOEXEC, kChannelDescriptor + 1);
    close(results[1]);
    results[1] = moved;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // dup2 clears close-on-exec on the copies, so only these three reach the child.
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, results[1], kChannelDescriptor);
  // A group of its own, which no interrupt meant for this one reaches, and which ends with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);

  const std::string channelName = std::to_string(kChannelDescriptor);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument == kResultChannelArgument ? channelName.c_str()
                                                                        : argument.c_str()));
  }
  argv.push_back(nullptr);

  pid_t child = 0;
  int spawned = 0;
  {
    const InterruptsBlocked blocked;
    spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    if (spawned == 0) Register(child);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(output[1]);
  close(results[1]);
  if (spawned != 0) {
    close(output[0]);
    close(results[0]);
    outcome.description = "could not start '" + program + "': " + std::strerror(spawned);
    return outcome;
  }

  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  bool timedOut = false;
  bool groupEnded = false;
  pollfd streams[2] = {{output[0], POLLIN, 0}, {results[0], POLLIN, 0}};
  char buffer[4096];
  while (streams[0].fd >= 0 || streams[1].fd >= 0) {
    // In slices, so that a child that has ended while something it started holds its pipes is
    // seen, and the rest of its group ended.
    constexpr int kSliceMilliseconds = 100;
    const int ready = poll(streams, 2, std::min(kSliceMilliseconds, MillisecondsUntil(deadline)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      if (Clock::now() >= deadline) {
        timedOut = true;
        break;
      }
      if (!groupEnded && HasEnded(child)) {
        kill(-child, SIGKILL);
        groupEnded = true;
      }
      continue;
    }
    for (pollfd& stream : streams) {
      if (stream.fd < 0 || stream.revents == 0) continue;
      const ssize_t got = read(stream.fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        close(stream.fd);
        stream.fd = -1;
        continue;
      }
      const std::size_t size = static_cast<std::size_t>(got);
      if (&stream == &streams[0]) {
        outcome.outputBytes += size;
        outcome.output.append(buffer, std::min(kChildOutputKept - outcome.output.size(), size));
      } else {
        outcome.results.append(buffer, std::min(kChildResultLimit - outcome.results.size(), size));
      }
    }
  }
  for (const pollfd& stream : streams) {
    if (stream.fd >= 0) close(stream.fd);
  }

  // The child may close its output and still not end.
  while (!timedOut && !HasEnded(child)) {
    if (Clock::now() >= deadline) {
      timedOut = true;
      break;
    }
    poll(nullptr, 0, 5);
  }
  // The whole group, whether the child ended or not: what it started ends with it.
  kill(-child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  Unregister(child);
  if (timedOut) {
    outcome.ending = ChildOutcome::Ending::kTimedOut;
    outcome.description = "timed out";
  } else if (WIFSIGNALED(status)) {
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

void EndOnInterrupt(const char* message) {
  interruptMessage = message;
  for (int signal : kInterrupts) {
    struct sigaction before {};
    sigaction(signal, nullptr, &before);
    // An interrupt the caller chose to ignore (nohup, a background job) stays ignored.
    if (before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigfillset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
  // A process that ends from another thread while a child runs takes the child along.
  std::atexit(&EndRunningChildren);
}

namespace {
int channel = -1;
}  // namespace

bool OpenResultChannel(const std::string& name) {
  if (name != std::to_string(kChannelDescriptor)) return false;
  struct stat kind {};
  if (fstat(kChannelDescriptor, &kind) != 0 || !S_ISFIFO(kind.st_mode)) return false;
  // Not for whatever the plugin may start.
  fcntl(kChannelDescriptor, F_SETFD, FD_CLOEXEC);
  channel = kChannelDescriptor;
  // A parent killed outright (SIGKILL) ends no child itself; the system then does. A parent gone
  // before this call left this process to init.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) _exit(128 + SIGKILL);
  return true;
}

bool SendOnResultChannel(std::string_view bytes) {
  if (channel < 0) return false;
  while (!bytes.empty()) {
    const ssize_t written = write(channel, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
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
