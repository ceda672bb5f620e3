// The report's value lines (sort_service/value_lines.h) against their reference formatting: every
// line the same code units, split at the same entries, never more than 99 units, and nothing
// written past a line's terminator.
#include "sort_service/value_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/value_lines_reference.h"

namespace quorbelix::testing {
namespace {

using WideText = std::basic_string<QuorbelixChar>;

std::vector<WideText> ValueLines(const std::vector<std::int32_t>& values) {
  std::vector<WideText> lines;
  ForEachValueLine(values.data(), static_cast<std::int32_t>(values.size()),
                   [&lines](const QuorbelixChar* line) { lines.emplace_back(line); });
  return lines;
}

std::string Narrow(const WideText& text) {
  std::string narrow;
  for (const QuorbelixChar unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

struct LinesCase {
  const char* name;
  std::vector<std::int32_t> values;
  std::size_t lines;
};

std::vector<LinesCase> LinesCases() {
  std::vector<std::int32_t> oneMore = ExactlyOneLine();
  oneMore.push_back(104);
  std::vector<std::int32_t> everyLength = ValuesOfEveryLength();
  std::vector<std::int32_t> manyLines;
  for (std::int32_t value = -3000; value <= 3000; value += 7) manyLines.push_back(value * 99991);
  return {
      {"no values", {}, 1},
      {"one value", {42}, 1},
      {"the smallest", {INT32_MIN}, 1},
      {"the largest", {INT32_MAX}, 1},
      {"0 and -1", {0, -1}, 1},
      {"a line of exactly 99 units", ExactlyOneLine(), 1},
      {"one value more", oneMore, 2},
      {"seven of the longest and one",
       {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 5},
       2},
      {"every length, each side of each power of ten", everyLength, 0},
      {"many lines", manyLines, 0},
  };
}

TEST(ValueLinesTest, EveryLineIsTheReferenceFormattingWidened) {
  for (const LinesCase& linesCase : LinesCases()) {
    SCOPED_TRACE(linesCase.name);
    const std::vector<std::string> reference = ReferenceValueLines(linesCase.values);
    const std::vector<WideText> lines = ValueLines(linesCase.values);
    if (linesCase.lines != 0) {
      EXPECT_EQ(lines.size(), linesCase.lines);
    }
    ASSERT_EQ(lines.size(), reference.size());
    for (std::size_t line = 0; line < lines.size(); ++line) {
      EXPECT_EQ(lines[line], WidenedByteByByte(reference[line]))
          << "line " << line << ": \"" << Narrow(lines[line]) << "\", due \"" << reference[line]
          << "\"";
      EXPECT_LE(lines[line].size(), kLineCapacity);
    }
  }
}

// A line is written in a buffer of its own, up to its terminator: whatever the callback sees
// past it was never written by this line.
TEST(ValueLinesTest, ALineEndsAtItsTerminator) {
  const std::vector<std::int32_t> values = {INT32_MIN, 7, -7, INT32_MAX};
  std::size_t calls = 0;
  ForEachValueLine(
      values.data(), static_cast<std::int32_t>(values.size()), [&calls](const QuorbelixChar* line) {
        ++calls;
        EXPECT_EQ(WideText(line), WidenedByteByByte("-2147483648   7   -7   2147483647   "));
      });
  EXPECT_EQ(calls, 1u);
  // A negative count is no values, as none at all is.
  calls = 0;
  ForEachValueLine(values.data(), -1, [&calls](const QuorbelixChar* line) {
    ++calls;
    EXPECT_EQ(line[0], 0);
  });
  EXPECT_EQ(calls, 1u);
}

}  // namespace
}  // namespace quorbelix::testing
