// The names an ELF shared library defines in its dynamic symbol table, read from its file: what a
// host could find in it with dlsym.
#pragma once

#include <string>
#include <vector>

namespace quorbelix {

// Defined global and weak symbols of the .dynsym of `image`, an ELF file's bytes, in table order,
// within the caps of platform/image_bytes.h; empty when it is not an ELF image this can read. Time
// linear in the image's size.
std::vector<std::string> ElfDefinedDynamicSymbols(const std::string& image);

}  // namespace quorbelix
