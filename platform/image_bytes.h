// An executable image's file read whole, and its fields read within the bytes there are: what the
// readers of the ELF and PE tables (posix/elf_symbols.cpp, windows/pe_image.cpp) share. A field
// that would lie past the end is not read, so a cut or crafted file gives nothing, not a fault.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace quorbelix {

// The bytes of an opened file, or none when it is larger than any plugin library.
inline std::string ReadWholeImage(std::ifstream& file) {
  constexpr std::uint64_t kLargestImage = 256u << 20;
  if (!file) return {};
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size <= 0 || static_cast<std::uint64_t>(size) > kLargestImage) return {};
  file.seekg(0);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Copies a T from `offset`, or fails when it does not lie wholly inside `image`.
template <typename T>
bool ReadAt(const std::string& image, std::uint64_t offset, T* into) {
  if (offset > image.size() || image.size() - offset < sizeof(T)) return false;
  std::memcpy(into, image.data() + offset, sizeof(T));
  return true;
}

// The zero-terminated text at `offset`, cut at the end of `image`.
inline std::string TextAt(const std::string& image, std::uint64_t offset) {
  if (offset >= image.size()) return {};
  const char* const text = image.data() + offset;
  const void* const end = std::memchr(text, 0, image.size() - offset);
  return end == nullptr ? std::string(text, image.size() - offset)
                        : std::string(text, static_cast<const char*>(end));
}

}  // namespace quorbelix
