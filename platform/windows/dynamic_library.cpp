#include "platform/dynamic_library.h"

#include <windows.h>

#include "platform/windows/utf8.h"

namespace quorbelix {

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
    while (!error->empty() && (error->back() == '\n' || error->back() == '\r')) error->pop_back();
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
