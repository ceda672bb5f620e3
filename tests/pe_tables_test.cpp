// platform/pe_tables.h: the export and import tables of crafted PE files, read within the caps.
#include "platform/pe_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image_bytes.h"
#include "tests/crafted_images.h"

namespace quorbelix {
namespace {

using testing::BarePe;
using testing::PeWithExports;
using testing::PeWithImports;
using Names = std::vector<std::string>;

TEST(PeTablesTest, ReadsExportsAndImportsInTableOrder) {
  const std::string image = PeWithImports(
      PeWithExports(BarePe(), {"GetCppObject", "InitializePlugin@4", "_ServiceStart"}),
      {"KERNEL32.dll", "absent_helper.dll"});
  EXPECT_EQ(PeExportedNames(image), (Names{"GetCppObject", "InitializePlugin@4", "_ServiceStart"}));
  EXPECT_EQ(PeImportedLibraries(image), (Names{"KERNEL32.dll", "absent_helper.dll"}));
}

// The loader ignores a DLL name's letter case: one missing DLL imported many times is one DLL.
TEST(PeTablesTest, NamesARepeatedImportOnceAtItsFirstPlace) {
  EXPECT_EQ(PeImportedLibraries(PeWithImports(BarePe(), {"absent.dll"}, 2000)),
            (Names{"absent.dll"}));
  EXPECT_EQ(PeImportedLibraries(PeWithImports(
                BarePe(), {"KERNEL32.dll", "absent.dll", "kernel32.DLL", "ABSENT.DLL"})),
            (Names{"KERNEL32.dll", "absent.dll"}));
}

TEST(PeTablesTest, LeavesOutNamesLongerThanTheCap) {
  const std::string longest(kLongestImageName, 'a');
  const std::string tooLong(kLongestImageName + 1, 'b');
  const std::string image =
      PeWithImports(PeWithExports(BarePe(), {tooLong, longest, "GetCppObject"}),
                    {std::string(1 << 20, 'c'), longest + ".dll"}, 2000);
  EXPECT_EQ(PeExportedNames(image), (Names{longest, "GetCppObject"}));
  EXPECT_EQ(PeImportedLibraries(image), Names{});
  EXPECT_EQ(PeImportedLibraries(PeWithImports(BarePe(), {tooLong, "x.dll"})), Names{"x.dll"});
}

TEST(PeTablesTest, GivesNoMoreNamesThanTheCap) {
  Names many;
  for (std::size_t index = 0; index < kMostImageNames + 10; ++index)
    many.push_back("n" + std::to_string(index));
  const std::string image = PeWithImports(PeWithExports(BarePe(), many), many);
  const Names exported = PeExportedNames(image);
  ASSERT_EQ(exported.size(), kMostImageNames);
  EXPECT_EQ(exported.back(), many[kMostImageNames - 1]);
  EXPECT_EQ(PeImportedLibraries(image).size(), kMostImageNames);
}

// Only the first 96 sections are consulted: an export table in the 96th is read, one in the 97th
// is not, whatever the count says.
TEST(PeTablesTest, ConsultsTheFirst96SectionsOnly) {
  for (const std::size_t before : {std::size_t{95}, std::size_t{96}}) {
    SCOPED_TRACE(before);
    std::string image = BarePe(0x1200);
    for (std::size_t section = 0; section < before; ++section)
      image = testing::PeWithSection(std::move(image), "s");
    image = PeWithExports(std::move(image), {"GetCppObject"});
    EXPECT_EQ(PeExportedNames(image), before < 96 ? Names{"GetCppObject"} : Names{});
  }
}

// A count or an address that lies gives what lies inside the file, never a read outside it.
TEST(PeTablesTest, CutAndLyingTablesGiveWhatTheFileHolds) {
  const std::string image = PeWithImports(PeWithExports(BarePe(), {"a", "b"}), {"x.dll", "y.dll"});
  for (std::size_t size = 0; size < image.size(); size += 7) {
    const std::string cut = image.substr(0, size);
    EXPECT_LE(PeExportedNames(cut).size(), 2u);
    EXPECT_LE(PeImportedLibraries(cut).size(), 2u);
  }
  // NumberOfNames (the export directory is the first section, its bytes at 0x400) says four
  // billion; the section holds two.
  std::string lying = image;
  testing::Put<std::uint32_t>(&lying, 0x400 + 24, 0xFFFFFFFF);
  EXPECT_EQ(PeExportedNames(lying), (Names{"a", "b"}));
  EXPECT_EQ(PeExportedNames(""), Names{});
  EXPECT_EQ(PeImportedLibraries(std::string(4096, 'M')), Names{});
}

}  // namespace
}  // namespace quorbelix
