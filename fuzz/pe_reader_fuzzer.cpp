// Any bytes as a DLL file for the PE reader's export and import tables (what plugin-host reads to
// name a missing export's other spellings and a missing DLL): it keeps to its caps, every name it
// gives is one the file holds, and no imported DLL is named twice in any letter case.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/image_bytes.h"
#include "platform/pe_tables.h"

namespace {

void RequireHeld(const std::string& image, const std::vector<std::string>& names) {
  using quorbelix::fuzz::Require;
  Require(names.size() <= quorbelix::kMostImageNames, "more names than the cap");
  for (const std::string& name : names) {
    Require(name.size() <= quorbelix::kLongestImageName, "a name longer than the cap");
    Require(name.find('\0') == std::string::npos, "a name holding a zero");
    Require(image.find(name) != std::string::npos, "a name the file does not hold");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string image(reinterpret_cast<const char*>(data), size);
  RequireHeld(image, quorbelix::PeExportedNames(image));
  const auto imports = quorbelix::PeImportedLibraries(image);
  RequireHeld(image, imports);
  std::set<std::string> folded;
  for (std::string name : imports) {
    for (char& letter : name) {
      if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    }
    quorbelix::fuzz::Require(folded.insert(name).second, "an imported DLL named twice: " + name);
  }
  return 0;
}
