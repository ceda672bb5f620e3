// The value lines of the sort report, as wide text: each value's decimal text ("%d": a minus sign
// for negatives, no plus sign, no leading zeros) followed by three blanks, in array order.
//
// A report line holds at most kLineCapacity code units. Values whose texts fit that together make
// one line; a longer list is split between entries over as many lines as it needs, so that every
// value is reported and no buffer is overrun. No values make one empty line. Nothing is allocated.
//
// The code units are written directly, never widened from 8-bit text: a line's characters are
// only the ten digits, '-' and the blank, which every ANSI code page maps to the code units ASCII
// gives them, so these are exactly the units wsprintfW("%hs") makes of the same line in 8 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "quorbelix/quorbelix.hpp"

namespace quorbelix {

// The wide line buffer of the report, terminator included.
inline constexpr std::size_t kLineSize = 100;
inline constexpr std::size_t kLineCapacity = kLineSize - 1;
inline constexpr std::size_t kValueSeparatorLength = 3;

namespace value_lines {

// "00" to "99", two code units each.
struct DigitPairs {
  QuorbelixChar units[100][2];
};
inline constexpr DigitPairs kDigitPairs = [] {
  DigitPairs pairs{};
  for (int value = 0; value < 100; ++value) {
    pairs.units[value][0] = static_cast<QuorbelixChar>('0' + value / 10);
    pairs.units[value][1] = static_cast<QuorbelixChar>('0' + value % 10);
  }
  return pairs;
}();

// For each bit length less one, b: the digit count d of 2^b in the upper half, and in the lower
// 2^32 - 10^d when 10^d is below 2^(b+1), so that adding a number of b + 1 bits carries into the
// upper half exactly when the number has d + 1 digits. A load and an addition in place of nine
// comparisons: measured, a quarter of the time a value takes.
struct DigitCounts {
  std::uint64_t byBitLength[32];
};
inline constexpr DigitCounts kDigitCounts = [] {
  DigitCounts counts{};
  for (int bits = 0; bits < 32; ++bits) {
    const std::uint64_t lowest = std::uint64_t{1} << bits, highest = 2 * lowest - 1;
    std::uint64_t digits = 1, power = 10;
    while (power <= lowest) {
      ++digits;
      power *= 10;
    }
    counts.byBitLength[bits] =
        (digits << 32) + (power <= highest ? (std::uint64_t{1} << 32) - power : 0);
  }
  return counts;
}();

// The position of the highest bit set in `magnitude | 1`.
inline int HighestBit(std::uint32_t magnitude) {
#if defined(__GNUC__)
  return 31 - __builtin_clz(magnitude | 1);
#else
  int bit = 0;
  while ((magnitude >>= 1) != 0) ++bit;
  return bit;
#endif
}

inline std::size_t DigitCount(std::uint32_t magnitude) {
  return static_cast<std::size_t>((magnitude + kDigitCounts.byBitLength[HighestBit(magnitude)]) >>
                                  32);
}

inline std::uint32_t Magnitude(std::int32_t value) {
  const std::uint32_t bits = static_cast<std::uint32_t>(value);
  return value < 0 ? 0u - bits : bits;
}

inline void PutPair(QuorbelixChar* at, std::uint32_t pair) {
  std::memcpy(at, kDigitPairs.units[pair], sizeof kDigitPairs.units[pair]);
}

inline constexpr QuorbelixChar kBlanks[kValueSeparatorLength + 1] = {' ', ' ', ' ', ' '};

}  // namespace value_lines

// Calls `writeLine(const QuorbelixChar* line)` for each value line in order; `line` is
// zero-terminated, holds at most kLineCapacity code units and is valid during the call only.
template <typename WriteLine>
void ForEachValueLine(const std::int32_t* values, std::int32_t count, WriteLine&& writeLine) {
  using namespace value_lines;
  // An entry's blanks go as one store of four units: the fourth is the next entry's first, or the
  // terminator's place, within the line.
  QuorbelixChar line[kLineSize];
  std::size_t length = 0;
  for (std::int32_t index = 0; index < count; ++index) {
    const std::int32_t value = values[index];
    std::uint32_t magnitude = Magnitude(value);
    const std::size_t negative = value < 0, digits = DigitCount(magnitude);
    const std::size_t entryLength = negative + digits + kValueSeparatorLength;
    if (length + entryLength > kLineCapacity) {
      line[length] = 0;
      writeLine(static_cast<const QuorbelixChar*>(line));
      length = 0;
    }
    // The sign is written whatever it is: a positive value's digits start over it.
    QuorbelixChar* const entry = line + length;
    entry[0] = static_cast<QuorbelixChar>('-');
    QuorbelixChar* end = entry + negative + digits;
    std::memcpy(end, kBlanks, sizeof kBlanks);
    if (magnitude >= 100000000u) {
      // Most values of a report: the lower eight digits as two halves whose pairs do not wait on
      // one another (measured, an eighth less time a value than pair after pair).
      const std::uint32_t low = magnitude % 100000000u;
      const std::uint32_t upper = low / 10000u, lower = low % 10000u;
      PutPair(end - 8, upper / 100u);
      PutPair(end - 6, upper % 100u);
      PutPair(end - 4, lower / 100u);
      PutPair(end - 2, lower % 100u);
      magnitude /= 100000000u;
      end -= 8;
    } else {
      for (; magnitude >= 100; magnitude /= 100, end -= 2) PutPair(end - 2, magnitude % 100);
    }
    if (magnitude >= 10)
      PutPair(end - 2, magnitude);
    else
      end[-1] = static_cast<QuorbelixChar>('0' + magnitude);
    length += entryLength;
  }
  line[length] = 0;
  writeLine(static_cast<const QuorbelixChar*>(line));
}

}  // namespace quorbelix
