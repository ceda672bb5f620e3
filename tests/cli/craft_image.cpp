// Writes a library file crafted as a hostile one would be, from a real library, for the command
// line's cases of the bounded readers (tests/crafted_images.h builds them):
//   craft_image endless-export-names IN OUT  (ELF) 200000 exports naming one 8 MiB run,
//   unterminated craft_image endless-import-name IN OUT   (PE) 2000 imports naming one 1 MiB DLL
//   name craft_image repeated-import IN OUT NAME  (PE) 2000 imports of the DLL NAME
//   craft_image hostile-import IN OUT   (PE) one import of a DLL whose name drives a terminal
//   craft_image hostile-needed IN OUT   (ELF) IN's need of absent_helper.so renamed to such a name
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/crafted_images.h"

namespace {

// Clears the screen and turns the text red, were it printed raw; as long as "absent_helper.so".
constexpr char kHostileName[] = "lib\x1B[2J\x1B[31mX";

// `bytes` with every `from` replaced by `to`, of the same length.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  if (from.size() != to.size()) throw std::runtime_error("the names differ in length");
  std::size_t found = 0;
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
    bytes.replace(at, from.size(), to);
    ++found;
  }
  if (found == 0) throw std::runtime_error("no '" + from + "' in the image");
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorbelix::testing;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    if (arguments.size() < 3) throw std::runtime_error("usage: craft_image KIND IN OUT [NAME]");
    const std::string& kind = arguments[0];
    std::string bytes = FileBytes(arguments[1]);
    if (kind == "endless-import-name") {
      bytes = PeWithImports(std::move(bytes), {std::string(1 << 20, 'A')}, 2000);
    } else if (kind == "many-imports") {
      std::vector<std::string> names;
      for (int index = 0; index < 2000; ++index)
        names.push_back("missing_" + std::to_string(index) + ".dll");
      bytes = PeWithImports(std::move(bytes), names);
    } else if (kind == "repeated-import" && arguments.size() == 4) {
      bytes = PeWithImports(std::move(bytes), {arguments[3]}, 2000);
    } else if (kind == "hostile-import") {
      bytes = PeWithImports(std::move(bytes), {std::string(kHostileName) + ".dll"});
    } else if (kind == "hostile-needed") {
      bytes = Replaced(std::move(bytes), "absent_helper.so", std::string(kHostileName) + ".so");
#if __has_include(<elf.h>)
    } else if (kind == "endless-export-names") {
      bytes = ElfWithDynamicSymbols(std::move(bytes), std::string(8 << 20, 'A'),
                                    std::vector<std::uint32_t>(200000, 0));
#endif
    } else {
      throw std::runtime_error("no such kind here: " + kind);
    }
    WriteFileBytes(arguments[2], bytes);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "craft_image: %s\n", error.what());
    return 1;
  }
  return 0;
}
