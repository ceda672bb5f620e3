#include "platform/dynamic_library.h"

#include <windows.h>

#include "platform/windows/utf8.h"

namespace quorbelix {

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (path.empty() || length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return path;
  full.resize(written);
  return Utf8FromWide(full);
}

void* OpenDynamicLibrary(const std::string& path, std::string* error) {
  HMODULE library = LoadLibraryW(WideFromUtf8(path).c_str());
  if (library == nullptr) {
    const DWORD code = GetLastError();
    wchar_t* message = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    *error = message != nullptr ? Utf8FromWide(message) : "error " + std::to_string(code);
    if (message != nullptr) LocalFree(message);
    while (!error->empty() &&
           (error->back() == '\n' || error->back() == '\r' || error->back() == ' ')) {
      error->pop_back();
    }
    // Messages name the file as %1, which the system fills in only when given the arguments.
    for (std::size_t at = error->find("%1"); at != std::string::npos; at = error->find("%1", at)) {
      error->replace(at, 2, path);
      at += path.size();
    }
  }
  return reinterpret_cast<void*>(library);
}

void* FindExport(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseDynamicLibrary(void* library) {
  FreeLibrary(static_cast<HMODULE>(library));
}

std::string ExecutableDirectory() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  if (length == 0 || length >= sizeof path / sizeof path[0]) return {};
  const std::string program = Utf8FromWide(std::wstring(path, length));
  return program.substr(0, program.find_last_of("\\/") + 1);
}

}  // namespace quorbelix
