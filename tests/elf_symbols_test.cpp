// platform/posix/elf_symbols.h: the dynamic symbols of crafted ELF files, read within the caps.
#include "platform/posix/elf_symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosting/plugin_library.h"
#include "platform/image_bytes.h"
#include "tests/crafted_images.h"

namespace quorbelix {
namespace {

using Names = std::vector<std::string>;

// The plugin built beside the tests, whose tables the crafted files replace.
const std::string& PluginFile() {
  static const std::string bytes = testing::FileBytes(hosting::PluginLibrary::DefaultPath());
  return bytes;
}

TEST(ElfSymbolsTest, ReadsThePluginsSixExports) {
  Names names = ElfDefinedDynamicSymbols(PluginFile());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Names{"GetCppObject", "GetPluginInfo", "InitializePlugin", "ServiceStart",
                          "ServiceStop", "UninitializePlugin"}));
}

// A name reaching the table's end unterminated ends there; a longer one than the cap is left out.
TEST(ElfSymbolsTest, LeavesOutNamesLongerThanTheCap) {
  const std::string longest(kLongestImageName, 'a');
  std::string strings = "GetCppObject";
  strings += '\0' + longest + '\0' + std::string(kLongestImageName + 1, 'b') + '\0' + "cut";
  const auto at = [&strings](const std::string& text) {
    return static_cast<std::uint32_t>(strings.find(text));
  };
  EXPECT_EQ(ElfDefinedDynamicSymbols(
                testing::ElfWithDynamicSymbols(PluginFile(), strings,
                                               {at("GetCppObject"), at(std::string(2, 'b')),
                                                at(longest), at("cut"), 1u << 30, at("Object")})),
            (Names{"GetCppObject", longest, "cut", "Object"}));
}

// A name that reaches the end of its table ends there, whatever bytes follow the table: here the
// name of another's, with its terminator (a zero past the end would hide a read past it).
TEST(ElfSymbolsTest, ANameEndsWithItsTable) {
  std::string strings = "GetCppObject";
  strings += '\0';
  strings += "cut";
  EXPECT_EQ(ElfDefinedDynamicSymbols(testing::ElfWithDynamicSymbols(
                PluginFile(), strings, {0, static_cast<std::uint32_t>(strings.find("cut"))},
                std::string("Beyond\0", 7))),
            (Names{"GetCppObject", "cut"}));
}

// 200000 symbols naming one 8 MiB run without a terminator: nothing kept, each scan cut at the cap.
TEST(ElfSymbolsTest, ManyNamesOfOneEndlessRunGiveNothing) {
  const std::string image = testing::ElfWithDynamicSymbols(PluginFile(), std::string(8 << 20, 'A'),
                                                           std::vector<std::uint32_t>(200000, 0));
  EXPECT_EQ(ElfDefinedDynamicSymbols(image), Names{});
}

TEST(ElfSymbolsTest, GivesNoMoreNamesThanTheCap) {
  EXPECT_EQ(ElfDefinedDynamicSymbols(
                testing::ElfWithDynamicSymbols(PluginFile(), std::string("a\0", 2),
                                               std::vector<std::uint32_t>(kMostImageNames + 10, 0)))
                .size(),
            kMostImageNames);
}

// Cut every few bytes through the headers, then at 256 places through the rest.
TEST(ElfSymbolsTest, CutFilesGiveWhatTheyHold) {
  const std::size_t whole = PluginFile().size();
  for (std::size_t size = 0; size < whole; size += size < 4096 ? 61 : whole / 256 + 1) {
    EXPECT_LE(ElfDefinedDynamicSymbols(PluginFile().substr(0, size)).size(), 6u);
  }
}

}  // namespace
}  // namespace quorbelix
