// The value lines of the sort report, as plain 8-bit text: each value's decimal text ("%d": a minus
// sign for negatives, no plus sign, no leading zeros) followed by three blanks, in array order.
//
// A report line holds at most kLineCapacity code units. Values whose texts fit that together make
// one line; a longer list is split between entries over as many lines as it needs, so that every
// value is reported and no buffer is overrun. No values make one empty line. Nothing is allocated.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorbelix {

// The wide line buffer of the report, terminator included.
inline constexpr std::size_t kLineSize = 100;
inline constexpr std::size_t kLineCapacity = kLineSize - 1;
// "-2147483648" and its terminator.
inline constexpr std::size_t kNumberTextSize = 12;
inline constexpr char kValueSeparator[] = "   ";
inline constexpr std::size_t kValueSeparatorLength = sizeof kValueSeparator - 1;

// Calls `writeLine(const char* text)` for each value line in order; `text` holds at most
// kLineCapacity characters and is valid during the call only.
template <typename WriteLine>
void ForEachValueLine(const std::int32_t* values, std::int32_t count, WriteLine&& writeLine) {
  char line[kLineSize];
  std::size_t length = 0;
  for (std::int32_t index = 0; index < count; ++index) {
    char number[kNumberTextSize];
    const std::size_t numberLength = static_cast<std::size_t>(
        std::to_chars(number, number + sizeof number, values[index]).ptr - number);
    const std::size_t entryLength = numberLength + kValueSeparatorLength;
    if (length + entryLength > kLineCapacity) {
      line[length] = 0;
      writeLine(static_cast<const char*>(line));
      length = 0;
    }
    std::memcpy(line + length, number, numberLength);
    std::memcpy(line + length + numberLength, kValueSeparator, kValueSeparatorLength);
    length += entryLength;
  }
  line[length] = 0;
  writeLine(static_cast<const char*>(line));
}

}  // namespace quorbelix
