// Library files crafted as a hostile one would be, for the tests of the ELF and PE readers: a real
// library's tables pointed at new ones appended to its file (the loader reads neither an ELF
// file's section headers nor a PE file's appended bytes until asked to), or a bare PE image with
// tables of the test's choosing. Each builder returns the file's new bytes; a file it cannot craft
// from throws std::runtime_error, so that a test's setup fails loudly rather than testing nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#if __has_include(<elf.h>)
#include <elf.h>
#endif

namespace quorbelix::testing {

inline std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw std::runtime_error("cannot write " + path);
}

template <typename T>
T Get(const std::string& bytes, std::uint64_t offset) {
  if (offset + sizeof(T) > bytes.size()) throw std::runtime_error("field past the file's end");
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

template <typename T>
void Put(std::string* bytes, std::uint64_t offset, T value) {
  if (offset + sizeof(T) > bytes->size()) bytes->resize(offset + sizeof(T));
  std::memcpy(bytes->data() + offset, &value, sizeof value);
}

inline std::uint32_t AlignUp(std::uint64_t value, std::uint32_t alignment) {
  return static_cast<std::uint32_t>((value + alignment - 1) / alignment * alignment);
}

#if __has_include(<elf.h>)
// `elf` (a 64-bit shared library) with its .dynsym and .dynstr section headers pointed at new
// tables: `strings` as the string table, and one defined global function per entry of
// `nameOffsets`, named by that offset into it. `after` follows the string table at once, outside
// it (the table is otherwise padded with zeros).
inline std::string ElfWithDynamicSymbols(std::string elf, const std::string& strings,
                                         const std::vector<std::uint32_t>& nameOffsets,
                                         const std::string& after = "") {
  const auto header = Get<Elf64_Ehdr>(elf, 0);
  if (elf.compare(0, SELFMAG, ELFMAG) != 0 || elf[EI_CLASS] != ELFCLASS64)
    throw std::runtime_error("not a 64-bit ELF file");
  for (unsigned index = 0; index < header.e_shnum; ++index) {
    const std::uint64_t at = header.e_shoff + std::uint64_t{index} * sizeof(Elf64_Shdr);
    auto symbols = Get<Elf64_Shdr>(elf, at);
    if (symbols.sh_type != SHT_DYNSYM) continue;
    const std::uint64_t stringsAt = header.e_shoff + symbols.sh_link * sizeof(Elf64_Shdr);
    auto stringTable = Get<Elf64_Shdr>(elf, stringsAt);
    elf.resize(AlignUp(elf.size(), 8));
    stringTable.sh_offset = elf.size();
    stringTable.sh_size = strings.size();
    elf += strings + after;
    elf.resize(AlignUp(elf.size(), 8));
    symbols.sh_offset = elf.size();
    symbols.sh_size = (nameOffsets.size() + 1) * sizeof(Elf64_Sym);
    elf.append(sizeof(Elf64_Sym), '\0');  // entry 0, the undefined symbol
    for (const std::uint32_t name : nameOffsets) {
      Elf64_Sym symbol{};
      symbol.st_name = name;
      symbol.st_info = ELF64_ST_INFO(STB_GLOBAL, STT_FUNC);
      symbol.st_shndx = 1;
      elf.append(reinterpret_cast<const char*>(&symbol), sizeof symbol);
    }
    Put(&elf, stringsAt, stringTable);
    Put(&elf, at, symbols);
    return elf;
  }
  throw std::runtime_error("no .dynsym section");
}
#endif

// PE field offsets, as <windows.h> declares the structures.
namespace pe {
inline constexpr std::uint32_t kNewHeader = 0x3C;
inline constexpr std::uint32_t kSectionCount = 4 + 2;
inline constexpr std::uint32_t kOptionalSize = 4 + 16;
inline constexpr std::uint32_t kOptional = 4 + 20;
inline constexpr std::uint32_t kSectionAlignment = kOptional + 32;
inline constexpr std::uint32_t kFileAlignment = kOptional + 36;
inline constexpr std::uint32_t kImageSize = kOptional + 56;
inline constexpr std::uint32_t kHeadersSize = kOptional + 60;
inline constexpr std::uint32_t kDirectories32 = kOptional + 96;
}  // namespace pe

// A 32-bit DLL's headers and nothing else: no section, no table. `headersSize` (a multiple of
// 0x200) leaves room for (headersSize - 0x138) / 40 section headers: 17 by default.
inline std::string BarePe(std::uint32_t headersSize = 0x400) {
  std::string image(headersSize, '\0');
  Put<std::uint16_t>(&image, 0, 0x5A4D);
  Put<std::uint32_t>(&image, pe::kNewHeader, 0x40);
  Put<std::uint32_t>(&image, 0x40, 0x00004550);
  Put<std::uint16_t>(&image, 0x40 + 4, 0x14C);                // i386
  Put<std::uint16_t>(&image, 0x40 + pe::kOptionalSize, 224);  // PE32's, with 16 directories
  Put<std::uint16_t>(&image, 0x40 + 4 + 18, 0x2102);          // an executable DLL
  Put<std::uint16_t>(&image, 0x40 + pe::kOptional, 0x10B);
  Put<std::uint32_t>(&image, 0x40 + pe::kSectionAlignment, 0x1000);
  Put<std::uint32_t>(&image, 0x40 + pe::kFileAlignment, 0x200);
  Put<std::uint32_t>(&image, 0x40 + pe::kImageSize, AlignUp(headersSize, 0x1000));
  Put<std::uint32_t>(&image, 0x40 + pe::kHeadersSize, headersSize);
  Put<std::uint32_t>(&image, 0x40 + pe::kOptional + 92, 16);
  return image;
}

// The relative address the next appended section gets.
inline std::uint32_t NextSectionAddress(const std::string& image) {
  return Get<std::uint32_t>(image, Get<std::uint32_t>(image, pe::kNewHeader) + pe::kImageSize);
}

// `image` with `contents` as a new section at NextSectionAddress, its bytes at the file's end.
inline std::string PeWithSection(std::string image, const std::string& contents) {
  const std::uint32_t nt = Get<std::uint32_t>(image, pe::kNewHeader);
  const auto count = Get<std::uint16_t>(image, nt + pe::kSectionCount);
  const std::uint64_t header = nt + pe::kOptional +
                               Get<std::uint16_t>(image, nt + pe::kOptionalSize) +
                               std::uint64_t{count} * 40;
  if (header + 40 > Get<std::uint32_t>(image, nt + pe::kHeadersSize))
    throw std::runtime_error("no room for another section header");
  const auto fileAlignment = Get<std::uint32_t>(image, nt + pe::kFileAlignment);
  const auto sectionAlignment = Get<std::uint32_t>(image, nt + pe::kSectionAlignment);
  const std::uint32_t address = NextSectionAddress(image);
  image.resize(AlignUp(image.size(), fileAlignment));
  const auto rawPointer = static_cast<std::uint32_t>(image.size());
  image += contents;
  image.resize(AlignUp(image.size(), fileAlignment));
  image.replace(header, 8, ".crafted", 8);
  Put<std::uint32_t>(&image, header + 8, static_cast<std::uint32_t>(contents.size()));
  Put<std::uint32_t>(&image, header + 12, address);
  Put<std::uint32_t>(&image, header + 16, AlignUp(contents.size(), fileAlignment));
  Put<std::uint32_t>(&image, header + 20, rawPointer);
  Put<std::uint32_t>(&image, header + 36, 0xC0000040);  // initialised data, read and write
  Put<std::uint16_t>(&image, nt + pe::kSectionCount, static_cast<std::uint16_t>(count + 1));
  Put<std::uint32_t>(&image, nt + pe::kImageSize,
                     address + AlignUp(contents.size(), sectionAlignment));
  return image;
}

// `image` (PE32) with its import directory replaced: `times` descriptors for each of `names`,
// each importing one function and each name's text written once however many descriptors name
// it. (A loader skips a DLL from which nothing is imported.)
inline std::string PeWithImports(std::string image, const std::vector<std::string>& names,
                                 std::size_t times = 1) {
  const std::uint32_t base = NextSectionAddress(image);
  const std::size_t descriptors = names.size() * times;
  const std::size_t lookup = (descriptors + 1) * 20;  // the function's name, then the list's end
  const std::size_t addresses = lookup + 8;           // each descriptor's list the loader fills
  const std::size_t function = addresses + 8 * descriptors;
  std::string section(function, '\0');
  section += std::string("\0\0absent_function\0", 18);  // a hint, then the name
  Put<std::uint32_t>(&section, lookup, base + static_cast<std::uint32_t>(function));
  std::vector<std::uint32_t> nameAddresses;
  for (const std::string& name : names) {
    nameAddresses.push_back(base + static_cast<std::uint32_t>(section.size()));
    section += name;
    section += '\0';
  }
  for (std::size_t index = 0; index < descriptors; ++index) {
    const std::size_t list = addresses + 8 * index;
    Put<std::uint32_t>(&section, list, base + static_cast<std::uint32_t>(function));
    Put<std::uint32_t>(&section, index * 20, base + static_cast<std::uint32_t>(lookup));
    Put<std::uint32_t>(&section, index * 20 + 12, nameAddresses[index / times]);
    Put<std::uint32_t>(&section, index * 20 + 16, base + static_cast<std::uint32_t>(list));
  }
  image = PeWithSection(std::move(image), section);
  const std::uint32_t nt = Get<std::uint32_t>(image, pe::kNewHeader);
  Put<std::uint32_t>(&image, nt + pe::kDirectories32 + 8, base);
  Put<std::uint32_t>(&image, nt + pe::kDirectories32 + 12, static_cast<std::uint32_t>(lookup));
  // No bound imports and no import address table but the new one's.
  Put<std::uint64_t>(&image, nt + pe::kDirectories32 + 8 * 11, 0);
  Put<std::uint32_t>(&image, nt + pe::kDirectories32 + 8 * 12,
                     base + static_cast<std::uint32_t>(addresses));
  Put<std::uint32_t>(&image, nt + pe::kDirectories32 + 8 * 12 + 4,
                     static_cast<std::uint32_t>(8 * descriptors));
  return image;
}

// `image` (PE32) with an export directory naming `names`, in that order.
inline std::string PeWithExports(std::string image, const std::vector<std::string>& names) {
  const std::uint32_t base = NextSectionAddress(image);
  const auto count = static_cast<std::uint32_t>(names.size());
  std::string section(40 + 4 * std::size_t{count}, '\0');
  Put<std::uint32_t>(&section, 24, count);      // NumberOfNames
  Put<std::uint32_t>(&section, 32, base + 40);  // AddressOfNames
  for (std::uint32_t index = 0; index < count; ++index) {
    Put<std::uint32_t>(&section, 40 + 4 * index, base + static_cast<std::uint32_t>(section.size()));
    section += names[index];
    section += '\0';
  }
  image = PeWithSection(std::move(image), section);
  const std::uint32_t nt = Get<std::uint32_t>(image, pe::kNewHeader);
  Put<std::uint32_t>(&image, nt + pe::kDirectories32, base);
  Put<std::uint32_t>(&image, nt + pe::kDirectories32 + 4,
                     static_cast<std::uint32_t>(section.size()));
  return image;
}

}  // namespace quorbelix::testing
