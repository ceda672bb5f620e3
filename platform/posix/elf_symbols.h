// The names an ELF shared library defines in its dynamic symbol table, read from its file: what a
// host could find in it with dlsym.
#pragma once

#include <string>
#include <vector>

namespace quorbelix {

// Defined global and weak symbols of `path`'s .dynsym, in table order; empty when the file is not
// an ELF image this can read.
std::vector<std::string> ElfDefinedDynamicSymbols(const std::string& path);

}  // namespace quorbelix
