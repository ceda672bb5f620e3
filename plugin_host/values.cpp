#include "plugin_host/values.h"

#include <charconv>
#include <limits>

namespace quorbelix::plugin_host {

std::optional<std::int32_t> ParseValue(std::string_view word) {
  bool negative = false;
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  if (word.empty()) return std::nullopt;
  for (char character : word) {
    if (character < '0' || character > '9') return std::nullopt;
  }
  // The magnitude is read wider so that the smallest value, whose magnitude exceeds the largest,
  // needs no special case.
  std::int64_t magnitude = 0;
  const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), magnitude);
  if (status != std::errc() || end != word.data() + word.size()) return std::nullopt;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

bool ParseValueWord(std::string_view word, std::vector<std::int32_t>* values, std::string* error) {
  const std::optional<std::int32_t> value = ParseValue(word);
  if (!value) {
    *error = "'" + std::string(word.substr(0, 40)) + (word.size() > 40 ? "...'" : "'") +
             " is not a 32-bit integer (-2147483648 to 2147483647)";
    return false;
  }
  if (values->size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    *error = "too many values: a sort takes at most 2147483647";
    return false;
  }
  values->push_back(*value);
  return true;
}

bool ReadValues(std::istream& input, std::vector<std::int32_t>* values, std::string* error) {
  std::string word;
  while (input >> word) {
    if (!ParseValueWord(word, values, error)) return false;
  }
  if (input.bad()) {
    *error = "cannot read standard input";
    return false;
  }
  return true;
}

}  // namespace quorbelix::plugin_host
