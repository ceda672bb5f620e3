#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>

#include "platform/image_bytes.h"
#include "platform/posix/elf_symbols.h"

namespace quorbelix {

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  char folder[PATH_MAX];
  if (getcwd(folder, sizeof folder) == nullptr) return path;
  return std::string(folder) + "/" + path;
}

void* OpenDynamicLibrary(const std::string& path, std::string* error) {
  // A bare name would be looked up in the system's library path; a host means this very file.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    *error = reason != nullptr ? reason : "unknown error";
  }
  return library;
}

void* FindExport(void* library, const char* name) {
  return dlsym(library, name);
}

std::vector<std::string> ExportedNames(void* library) {
  link_map* map = nullptr;
  if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
      map->l_name == nullptr) {
    return {};
  }
  std::ifstream file(map->l_name, std::ios::binary);
  return ElfDefinedDynamicSymbols(ReadWholeImage(file));
}

void CloseDynamicLibrary(void* library) {
  dlclose(library);
}

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

}  // namespace quorbelix
