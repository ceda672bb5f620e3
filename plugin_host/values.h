// The values plugin-host sorts: 32-bit signed decimal integers, from the command line or as
// whitespace-separated words on standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbelix::plugin_host {

// The longest word that can be a value: "-2147483648".
inline constexpr std::size_t kLongestValue = 11;

// An optional sign and decimal digits, at most kLongestValue bytes in all and within the 32-bit
// range; nothing else.
std::optional<std::int32_t> ParseValue(std::string_view word);

// Appends each word's value to `values`; on the first word that is not a value, returns false
// with `*error` naming it (and, for ReadValues, its line), and `values` is not to be used. Control
// bytes in a named word are written as \xNN. ReadValues holds at most a few dozen bytes of a word:
// one too long to be a value is refused without reading the rest of it.
bool ReadValues(std::istream& input, std::vector<std::int32_t>* values, std::string* error);
bool ParseValueWord(std::string_view word, std::vector<std::int32_t>* values, std::string* error);

}  // namespace quorbelix::plugin_host
