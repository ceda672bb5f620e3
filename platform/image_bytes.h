// An executable image's file read whole, and its fields read within the bytes there are: what the
// readers of the ELF and PE tables (posix/elf_symbols.cpp, pe_tables.cpp) share. A field that would
// lie past the end is not read, so a cut or crafted file gives nothing, not a fault; the caps below
// bound what a crafted file can make a reader hold or scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

namespace quorbelix {

// A reader gives at most this many names, each at most this long: far more than any plugin's
// tables hold, and at most 16 MiB of names whatever the file. A longer name is left out, never cut
// to a name the library does not have.
inline constexpr std::size_t kMostImageNames = 16384;
inline constexpr std::size_t kLongestImageName = 1024;

// The bytes of an opened file, or none when it is larger than any plugin library or there is no
// memory for it (the names are a hint, never worth ending the program for).
inline std::string ReadWholeImage(std::ifstream& file) {
  constexpr std::uint64_t kLargestImage = 256u << 20;
  if (!file) return {};
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size <= 0 || static_cast<std::uint64_t>(size) > kLargestImage) return {};
  file.seekg(0);
  try {
    std::string image(static_cast<std::size_t>(size), '\0');
    if (!file.read(image.data(), size)) return {};
    return image;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// Copies a T from `offset`, or fails when it does not lie wholly inside `image`.
template <typename T>
bool ReadAt(const std::string& image, std::uint64_t offset, T* into) {
  if (offset > image.size() || image.size() - offset < sizeof(T)) return false;
  std::memcpy(into, image.data() + offset, sizeof(T));
  return true;
}

// The zero-terminated name at `offset` in a table that ends at `end` (cut at the end of `image`): a
// name that reaches the table's end unterminated ends there. False, and nothing scanned past
// kLongestImageName bytes, when the name is longer than that or `offset` lies outside the table.
inline bool NameAt(const std::string& image, std::uint64_t offset, std::uint64_t end,
                   std::string* name) {
  if (end > image.size()) end = image.size();
  if (offset >= end) return false;
  const std::uint64_t reach = end - offset;
  const std::size_t scanned =
      static_cast<std::size_t>(reach < kLongestImageName + 1 ? reach : kLongestImageName + 1);
  const char* const text = image.data() + offset;
  const void* const terminator = std::memchr(text, 0, scanned);
  const std::size_t length =
      terminator != nullptr ? static_cast<std::size_t>(static_cast<const char*>(terminator) - text)
                            : scanned;
  if (length > kLongestImageName) return false;
  name->assign(text, length);
  return true;
}

}  // namespace quorbelix
