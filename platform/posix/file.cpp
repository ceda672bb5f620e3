#include "platform/file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <system_error>

namespace quorbelix {
namespace {

// What a file of this `mode` is, for a message; empty for a regular file.
std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a special file";
}

// Why `path` may not be replaced, as it is now; empty when it is a regular file or not there.
std::string Refusal(const std::string& path) {
  struct stat existing {};
  if (lstat(path.c_str(), &existing) != 0) return {};
  const std::string kind = KindOf(existing.st_mode);
  return kind.empty() ? kind : "it is " + kind + ", not a file";
}

// The system's words for `error` (thread-safe, unlike strerror).
std::string Reason(int error) {
  return std::generic_category().message(error);
}

// Numbers this process's temporary files, so that no two of its threads share one.
std::atomic<unsigned long> temporaryFiles{0};

// The longest name a folder's entry may have, in bytes, on the systems' own file systems.
constexpr std::size_t kLongestName = 255;

// `path` with `suffix` after its file's name, that name cut where the two would be longer than a
// name may be: a name as long as the user may give leaves room for the suffix. Cut at a
// character's first byte, so that what is kept stays UTF-8; the folder is never touched.
std::string WithSuffix(const std::string& path, const std::string& suffix) {
  const std::size_t slash = path.rfind('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  std::size_t kept = path.size() - name;
  if (kept + suffix.size() > kLongestName) {
    kept = suffix.size() < kLongestName ? kLongestName - suffix.size() : 0;
    while (kept > 0 && (static_cast<unsigned char>(path[name + kept]) & 0xC0) == 0x80) --kept;
  }
  return path.substr(0, name + kept) + suffix;
}

// Creates a file beside `path` that nobody else can have opened or linked: the process's id and a
// number of its own in its name, and made new; a name that is taken (left by a process that died,
// or planted) is passed over for the next.
int CreateTemporaryFile(const std::string& path, std::string* temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporary = WithSuffix(
        path, "." + std::to_string(getpid()) + "-" + std::to_string(++temporaryFiles) + ".partial");
    const int file =
        open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file >= 0 || errno != EEXIST) return file;
  }
  errno = EEXIST;
  return -1;
}

// How many bytes this process may write into a file of its own from its start: its file-size
// limit, or no limit. A write past it would raise SIGXFSZ, which ends a process that does not
// ignore it: the host checker, in a host's process, may not change what the host does with it.
std::uint64_t FileSizeLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return limit.rlim_cur;
}

// Writes `contents` from the file's start; a part past the file-size limit is not written, and
// fails as the system would fail it, with EFBIG.
bool WriteAll(int file, std::string_view contents) {
  const std::uint64_t limit = FileSizeLimit();
  const bool tooLarge = contents.size() > limit;
  if (tooLarge) contents = contents.substr(0, static_cast<std::size_t>(limit));
  while (!contents.empty()) {
    const ssize_t written = write(file, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  if (tooLarge) errno = EFBIG;
  return !tooLarge;
}

}  // namespace

std::string NotARegularFile(const std::string& path) {
  struct stat kind {};
  if (stat(path.c_str(), &kind) != 0) return {};
  return KindOf(kind.st_mode);
}

std::string ReplaceWholeFile(const std::string& path, std::string_view contents) {
  std::string refusal = Refusal(path);
  if (!refusal.empty()) return refusal;
  std::string temporary;
  const int file = CreateTemporaryFile(path, &temporary);
  if (file < 0) return Reason(errno);
  if (!WriteAll(file, contents)) {
    const int error = errno;
    close(file);
    unlink(temporary.c_str());
    return Reason(error);
  }
  if (close(file) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return Reason(error);
  }
  // Looked at again: what stands at the path may have changed while the file was written.
  refusal = Refusal(path);
  if (refusal.empty() && rename(temporary.c_str(), path.c_str()) == 0) return {};
  if (refusal.empty()) refusal = Reason(errno);
  unlink(temporary.c_str());
  return refusal;
}

void ReportFileSizeLimitAsWriteError() {
  std::signal(SIGXFSZ, SIG_IGN);
}

std::FILE* OpenFileForReading(const std::string& path) {
  // Opened without waiting and looked at again once open: a FIFO put in the file's place after the
  // caller asked is refused rather than read, which could wait for a writer forever.
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return nullptr;
  struct stat kind {};
  if (fstat(file, &kind) != 0 || !S_ISREG(kind.st_mode) ||
      fcntl(file, F_SETFL, fcntl(file, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(file);
    return nullptr;
  }
  std::FILE* const stream = fdopen(file, "rb");
  if (stream == nullptr) close(file);
  return stream;
}

}  // namespace quorbelix
