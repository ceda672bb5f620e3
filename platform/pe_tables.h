// Reading a Windows image file's tables: the names a DLL exports, and the DLLs it imports, which is
// what the loader could not find when it answers "module not found". Read from the file's bytes,
// every relative address converted through the section table, so the same reader serves every
// system and no crafted table can make it touch memory outside the file's bytes.
#pragma once

#include <string>
#include <vector>

namespace quorbelix {

// The names in the export table of `image`, a PE file's bytes, in the table's (sorted) order,
// within the caps of platform/image_bytes.h; empty when it is no image this can read.
std::vector<std::string> PeExportedNames(const std::string& image);
// The DLL names `image` imports directly, in its import table's order, each once: a name the
// table repeats, in any letter case (the loader's is ignored), is given at its first place. Within
// the same caps; empty when it is no image this can read.
std::vector<std::string> PeImportedLibraries(const std::string& image);

}  // namespace quorbelix
