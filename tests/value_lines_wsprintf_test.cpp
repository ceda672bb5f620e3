// On Windows: the report's value lines are the code units the system's own wsprintfW("%hs") makes
// of the same lines in 8 bits, in the ANSI code page this process runs in. Built for Windows only.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sort_service/value_lines.h"
#include "tests/value_lines_reference.h"

namespace quorbelix::testing {
namespace {

std::wstring WsprintfWidened(const std::string& text) {
  wchar_t wide[1025] = {};
  wsprintfW(wide, L"%hs", text.c_str());
  return wide;
}

// The twelve bytes a value line is made of, each as wsprintfW widens it: the unit of ASCII.
TEST(ValueLinesWsprintfTest, EachByteOfALineWidensToItsAsciiUnit) {
  for (const char byte : std::string("0123456789- ")) {
    SCOPED_TRACE(std::string("byte '") + byte + "'");
    const std::wstring wide = WsprintfWidened(std::string(1, byte));
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(static_cast<unsigned>(wide[0]), static_cast<unsigned char>(byte));
  }
}

TEST(ValueLinesWsprintfTest, WholeLinesAreWhatWsprintfMakesOfThem) {
  std::vector<std::int32_t> oneMore = ExactlyOneLine();
  oneMore.push_back(-104);
  const std::vector<std::vector<std::int32_t>> cases = {
      {}, {0}, {-1}, {INT32_MIN}, {INT32_MAX}, ExactlyOneLine(), oneMore, ValuesOfEveryLength()};
  for (const std::vector<std::int32_t>& values : cases) {
    const std::vector<std::string> reference = ReferenceValueLines(values);
    std::vector<std::wstring> lines;
    ForEachValueLine(values.data(), static_cast<std::int32_t>(values.size()),
                     [&lines](const QuorbelixChar* line) { lines.emplace_back(line); });
    ASSERT_EQ(lines.size(), reference.size());
    for (std::size_t line = 0; line < lines.size(); ++line) {
      SCOPED_TRACE("\"" + reference[line] + "\"");
      EXPECT_EQ(lines[line], WsprintfWidened(reference[line]));
    }
  }
}

}  // namespace
}  // namespace quorbelix::testing
