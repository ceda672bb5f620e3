// Loading a plugin library by path and finding its exports by name, as a host does; and the
// directory of the running program, beside which the project's plugin is built. Paths are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace quorbelix {

// `path` made absolute against the current folder, so that a relative path names the file there and
// never one the loader would find by its own search order; unchanged when it cannot be.
std::string AbsolutePath(const std::string& path);
// The loaded library, or null with `*error` saying why: on Windows, when a DLL the library imports
// cannot be found, which one.
void* OpenDynamicLibrary(const std::string& path, std::string* error);
// The export's address, or null.
void* FindExport(void* library, const char* name);
// Every name the library exports (its ELF dynamic symbols, its PE export table), for telling a
// missing export from one exported under another spelling; empty when they cannot be read.
std::vector<std::string> ExportedNames(void* library);
void CloseDynamicLibrary(void* library);
// With a trailing separator; empty if it cannot be told.
std::string ExecutableDirectory();

}  // namespace quorbelix
