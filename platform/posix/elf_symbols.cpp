#include "platform/posix/elf_symbols.h"

#include <elf.h>

#include <utility>

#include "platform/image_bytes.h"

namespace quorbelix {
namespace {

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
    const std::uint64_t stringsEnd = strings.sh_offset + strings.sh_size;
    for (std::uint64_t at = 0; at + sizeof(Symbol) <= symbols.sh_size; at += sizeof(Symbol)) {
      Symbol symbol;
      if (names.size() == kMostImageNames || !ReadAt(image, symbols.sh_offset + at, &symbol)) break;
      const unsigned binding = symbol.st_info >> 4;
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      std::string name;
      if (NameAt(image, strings.sh_offset + symbol.st_name, stringsEnd, &name)) {
        names.push_back(std::move(name));
      }
    }
    break;
  }
  return names;
}

}  // namespace

std::vector<std::string> ElfDefinedDynamicSymbols(const std::string& image) {
  if (image.size() < EI_NIDENT || image.compare(0, SELFMAG, ELFMAG) != 0) return {};
  if (image[EI_CLASS] == ELFCLASS64)
    return DefinedSymbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(image);
  if (image[EI_CLASS] == ELFCLASS32)
    return DefinedSymbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(image);
  return {};
}

}  // namespace quorbelix
