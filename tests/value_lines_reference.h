// The report's value lines as their definition reads, for the tests to hold the plugin's against:
// each value as "%d" formats it and three blanks, in 8 bits, a line ended before the entry that
// would take it past 99 characters, one empty line for no values; and the same widened a byte to
// a code unit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "quorbelix/quorbelix.hpp"

namespace quorbelix::testing {

inline std::vector<std::string> ReferenceValueLines(const std::vector<std::int32_t>& values) {
  std::vector<std::string> lines(1);
  for (const std::int32_t value : values) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%d   ", static_cast<int>(value));
    if (lines.back().size() + std::string(entry).size() > 99) lines.emplace_back();
    lines.back() += entry;
  }
  return lines;
}

inline std::basic_string<QuorbelixChar> WidenedByteByByte(const std::string& text) {
  std::basic_string<QuorbelixChar> wide;
  for (const char byte : text) wide += static_cast<QuorbelixChar>(static_cast<unsigned char>(byte));
  return wide;
}

// Values of every length, each side of each power of ten, and both extremes.
inline std::vector<std::int32_t> ValuesOfEveryLength() {
  std::vector<std::int32_t> values = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, 0, -1, 1};
  for (std::int64_t power = 10; power <= 1000000000; power *= 10) {
    for (const std::int64_t beside : {power - 1, power, power + 1}) {
      values.push_back(static_cast<std::int32_t>(beside));
      values.push_back(static_cast<std::int32_t>(-beside));
    }
  }
  return values;
}

// 15 two-digit values and 4 three-digit ones: a line of exactly 99 characters.
inline std::vector<std::int32_t> ExactlyOneLine() {
  std::vector<std::int32_t> values;
  for (std::int32_t value = 10; value < 25; ++value) values.push_back(value);
  for (std::int32_t value = 100; value < 104; ++value) values.push_back(value);
  return values;
}

}  // namespace quorbelix::testing
