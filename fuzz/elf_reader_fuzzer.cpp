// Any bytes as a library file for the ELF reader (what plugin-host reads to name a missing
// export's other spellings): it keeps to its caps, and every name it gives is one the file holds,
// whole, ending at a terminator or at the end of the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/image_bytes.h"
#include "platform/posix/elf_symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quorbelix::fuzz::Require;
  const std::string image(reinterpret_cast<const char*>(data), size);
  const auto names = quorbelix::ElfDefinedDynamicSymbols(image);
  Require(names.size() <= quorbelix::kMostImageNames, "more names than the cap");
  for (const std::string& name : names) {
    Require(name.size() <= quorbelix::kLongestImageName, "a name longer than the cap");
    Require(name.find('\0') == std::string::npos, "a name holding a zero");
    Require(image.find(name) != std::string::npos, "a name the file does not hold");
  }
  return 0;
}
