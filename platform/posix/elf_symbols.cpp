#include "platform/posix/elf_symbols.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace quorbelix {
namespace {

// A plugin is small; a larger file is not read whole.
constexpr std::size_t kLargestImage = 256u << 20;

// Copies a T from `offset` of the image, or fails when it does not lie wholly inside.
template <typename T>
bool ReadAt(const std::string& image, std::uint64_t offset, T* into) {
  if (offset > image.size() || image.size() - offset < sizeof(T)) return false;
  std::memcpy(into, image.data() + offset, sizeof(T));
  return true;
}

template <typename Header, typename Section, typename Symbol>
std::vector<std::string> DefinedSymbols(const std::string& image) {
  std::vector<std::string> names;
  Header header;
  if (!ReadAt(image, 0, &header) || header.e_shentsize != sizeof(Section)) return names;
  for (unsigned index = 0; index < header.e_shnum; ++index) {
    Section symbols;
    if (!ReadAt(image, header.e_shoff + std::uint64_t{index} * sizeof(Section), &symbols)) break;
    if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize != sizeof(Symbol)) continue;
    Section strings;
    if (!ReadAt(image, header.e_shoff + std::uint64_t{symbols.sh_link} * sizeof(Section),
                &strings) ||
        strings.sh_offset > image.size() || image.size() - strings.sh_offset < strings.sh_size) {
      break;
    }
    for (std::uint64_t at = 0; at + sizeof(Symbol) <= symbols.sh_size; at += sizeof(Symbol)) {
      Symbol symbol;
      if (!ReadAt(image, symbols.sh_offset + at, &symbol)) break;
      const unsigned binding = symbol.st_info >> 4;
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) ||
          symbol.st_name >= strings.sh_size) {
        continue;
      }
      const char* const name = image.data() + strings.sh_offset + symbol.st_name;
      names.emplace_back(name, strnlen(name, strings.sh_size - symbol.st_name));
    }
    break;
  }
  return names;
}

}  // namespace

std::vector<std::string> ElfDefinedDynamicSymbols(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string image;
  if (!file) return {};
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size < static_cast<std::streamoff>(EI_NIDENT) ||
      static_cast<std::uint64_t>(size) > kLargestImage) {
    return {};
  }
  file.seekg(0);
  image.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (image.compare(0, SELFMAG, ELFMAG) != 0) return {};
  if (image[EI_CLASS] == ELFCLASS64)
    return DefinedSymbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(image);
  if (image[EI_CLASS] == ELFCLASS32)
    return DefinedSymbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(image);
  return {};
}

}  // namespace quorbelix
