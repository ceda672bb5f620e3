// Reading a Windows image's tables: the names a loaded DLL exports, and the DLLs an image file
// imports, which is what the loader could not find when it answers "module not found".
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quorbelix {

// The names in the export table of a loaded module, in the table's (sorted) order.
std::vector<std::string> PeExportedNames(HMODULE module);
// The DLL names the image file at `path` imports directly, in its import table's order; empty when
// it is no image this can read.
std::vector<std::string> PeImportedLibraries(const std::wstring& path);

}  // namespace quorbelix
