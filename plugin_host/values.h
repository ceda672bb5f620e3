// The values plugin-host sorts: 32-bit signed decimal integers, from the command line or as
// whitespace-separated words on standard input.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbelix::plugin_host {

// An optional sign and decimal digits, within the 32-bit range; nothing else.
std::optional<std::int32_t> ParseValue(std::string_view word);

// Appends each word's value to `values`; on the first word that is not a value, returns false
// with `*error` naming it (and, for ReadValues, its line), and `values` is not to be used. Control
// bytes in a named word are written as \xNN.
bool ReadValues(std::istream& input, std::vector<std::int32_t>* values, std::string* error);
bool ParseValueWord(std::string_view word, std::vector<std::int32_t>* values, std::string* error);

}  // namespace quorbelix::plugin_host
