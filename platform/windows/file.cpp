#include "platform/file.h"

#include <windows.h>

#include <atomic>

#include "platform/windows/system_message.h"
#include "platform/windows/utf8.h"

namespace quorbelix {
namespace {

// What stands at `path` when it is not a regular file, for a message; empty for a regular file and
// for nothing there. A link (any reparse point) counts as itself unless `followLinks`. Opened for
// no access at all, which reads nothing and so cannot block on a pipe.
std::string KindOf(const std::wstring& path, bool followLinks) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (!followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return "a link";
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "a directory";
  }
  HANDLE file = CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
      nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  if (type == FILE_TYPE_PIPE) return "a FIFO";
  if (type == FILE_TYPE_CHAR) return "a device";
  return {};
}

std::string Refusal(const std::wstring& path) {
  const std::string kind = KindOf(path, false);
  return kind.empty() ? kind : "it is " + kind + ", not a file";
}

// Numbers this process's temporary files, so that no two of its threads share one.
std::atomic<unsigned long> temporaryFiles{0};

// The longest name a folder's entry may have, in UTF-16 units.
constexpr std::size_t kLongestName = 255;

// `path` with `suffix` after its file's name, that name cut where the two would be longer than a
// name may be: a name as long as the user may give leaves room for the suffix. Never cut between
// the two halves of a surrogate pair; the folder is never touched.
std::wstring WithSuffix(const std::wstring& path, const std::wstring& suffix) {
  const std::size_t separator = path.find_last_of(L"\\/");
  const std::size_t name = separator == std::wstring::npos ? 0 : separator + 1;
  std::size_t kept = path.size() - name;
  if (kept + suffix.size() > kLongestName) {
    kept = suffix.size() < kLongestName ? kLongestName - suffix.size() : 0;
    if (kept > 0 && path[name + kept] >= 0xDC00 && path[name + kept] <= 0xDFFF) --kept;
  }
  return path.substr(0, name + kept) + suffix;
}

// Creates a file beside `path` that nobody else can have opened or linked: the process's id and a
// number of its own in its name, and made new; a name that is taken (left by a process that died,
// or planted) is passed over for the next.
HANDLE CreateTemporaryFile(const std::wstring& path, std::wstring* temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporary = WithSuffix(path, L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                      std::to_wstring(++temporaryFiles) + L".partial");
    const HANDLE file = CreateFileW(temporary->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return file;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, std::string_view contents) {
  while (!contents.empty()) {
    const DWORD size =
        contents.size() < 0x40000000u ? static_cast<DWORD>(contents.size()) : 0x40000000u;
    DWORD written = 0;
    if (!WriteFile(file, contents.data(), size, &written, nullptr) || written == 0) return false;
    contents.remove_prefix(written);
  }
  return true;
}

// Renames `temporary` over `path`. Another writer's rename, or a reader without FILE_SHARE_DELETE,
// may hold the path for a moment: the rename is tried again for up to three seconds.
bool RenameOver(const std::wstring& temporary, const std::wstring& path) {
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 300) {
      return false;
    }
    Sleep(10);
  }
}

}  // namespace

std::string NotARegularFile(const std::string& path) {
  return KindOf(WideFromUtf8(path), true);
}

// Through the wide names, so that a path beyond the ANSI code page names the file it means.
std::string ReplaceWholeFile(const std::string& path, std::string_view contents) {
  const std::wstring wide = WideFromUtf8(path);
  std::string refusal = Refusal(wide);
  if (!refusal.empty()) return refusal;
  std::wstring temporary;
  const HANDLE file = CreateTemporaryFile(wide, &temporary);
  if (file == INVALID_HANDLE_VALUE) return SystemMessage(GetLastError());
  const bool written = WriteAll(file, contents);
  const DWORD writeError = GetLastError();
  if (!CloseHandle(file) || !written) {
    const DWORD error = written ? GetLastError() : writeError;
    DeleteFileW(temporary.c_str());
    return SystemMessage(error);
  }
  // Looked at again: what stands at the path may have changed while the file was written.
  refusal = Refusal(wide);
  if (refusal.empty() && RenameOver(temporary, wide)) return {};
  if (refusal.empty()) refusal = SystemMessage(GetLastError());
  DeleteFileW(temporary.c_str());
  return refusal;
}

// Windows has no file-size limit that ends a process.
void ReportFileSizeLimitAsWriteError() {}

std::FILE* OpenFileForReading(const std::string& path) {
  return _wfopen(WideFromUtf8(path).c_str(), L"rb");
}

}  // namespace quorbelix
