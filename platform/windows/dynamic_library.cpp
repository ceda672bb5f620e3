#include "platform/dynamic_library.h"

#include <windows.h>

#include "platform/image_bytes.h"
#include "platform/pe_tables.h"
#include "platform/windows/system_message.h"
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

namespace {

std::string ImageFileBytes(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return ReadWholeImage(file);
}

// Those of the DLLs the image at `path` imports that the loader's search does not find; the search
// is the one the loader makes for a library's imports (the program's folder, the system's folders,
// the current folder, PATH). Each search walks that path, so only the first kMostSearched names
// are searched and the list stops at kMostNamed, ending "and others" when names were left: a
// library imports a few dozen DLLs at most, and a crafted table of thousands (16384 took 38 s under
// Wine) costs no more than that.
std::string MissingImports(const std::wstring& path) {
  constexpr std::size_t kMostSearched = 64;
  constexpr std::size_t kMostNamed = 8;
  const std::vector<std::string> imported = PeImportedLibraries(ImageFileBytes(path));
  std::string missing;
  std::size_t named = 0, searched = 0;
  for (; searched < imported.size() && searched < kMostSearched && named < kMostNamed; ++searched) {
    const std::string& name = imported[searched];
    const HMODULE found =
        LoadLibraryExW(WideFromUtf8(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (found != nullptr) {
      FreeLibrary(found);
    } else {
      missing += (missing.empty() ? "" : ", ") + name;
      ++named;
    }
  }
  if (!missing.empty() && searched < imported.size()) missing += " and others";
  return missing;
}

}  // namespace

void* OpenDynamicLibrary(const std::string& path, std::string* error) {
  const std::wstring widePath = WideFromUtf8(path);
  HMODULE library = LoadLibraryW(widePath.c_str());
  if (library == nullptr) {
    const DWORD code = GetLastError();
    // "The specified module could not be found" also means a DLL it imports is missing.
    if (code == ERROR_MOD_NOT_FOUND &&
        GetFileAttributesW(widePath.c_str()) != INVALID_FILE_ATTRIBUTES) {
      const std::string missing = MissingImports(widePath);
      if (!missing.empty()) {
        *error = "it imports " + missing +
                 ", which Windows cannot find beside the program, in the system's folders or on "
                 "PATH: put it beside the program or, for the compiler's runtime, link that in "
                 "(-static with MinGW, /MT with MSVC)";
        return nullptr;
      }
    }
    *error = SystemMessage(code);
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

std::vector<std::string> ExportedNames(void* library) {
  // Read from the library's file, as its imports are: a crafted export table in the loaded image
  // could point anywhere in memory.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(library), path.data(),
                                            static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  return PeExportedNames(ImageFileBytes(path));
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
