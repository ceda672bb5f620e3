#include "plugin_host/values.h"

#include <charconv>
#include <limits>

#include "text_formats/escaped_text.h"

namespace quorbelix::plugin_host {

std::optional<std::int32_t> ParseValue(std::string_view word) {
  if (word.size() > kLongestValue) return std::nullopt;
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

namespace {

// The word as a message shows it: cut after 40 bytes, control and stray bytes escaped.
constexpr std::size_t kShown = 40;
std::string Shown(std::string_view word) {
  return "'" + text_formats::EscapeForDisplay(word.substr(0, kShown)) +
         (word.size() > kShown ? "...'" : "'");
}

bool IsBlank(char character) {
  return character == ' ' || character == '\t' || character == '\n' || character == '\v' ||
         character == '\f' || character == '\r';
}

}  // namespace

bool ParseValueWord(std::string_view word, std::vector<std::int32_t>* values, std::string* error) {
  const std::optional<std::int32_t> value = ParseValue(word);
  if (!value) {
    *error = Shown(word) + " is not a 32-bit integer (-2147483648 to 2147483647)";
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
  std::size_t line = 1;
  std::size_t wordLine = 1;
  const auto endWord = [&] {
    if (word.empty()) return true;
    if (!ParseValueWord(word, values, error)) {
      *error = "line " + std::to_string(wordLine) + ": " + *error;
      return false;
    }
    word.clear();
    return true;
  };
  for (char character; input.get(character);) {
    if (!IsBlank(character)) {
      if (word.empty()) wordLine = line;
      // No value is that long: refused once there is enough of it to show, however much follows.
      if (word.size() > kShown) return endWord();
      word += character;
      continue;
    }
    if (!endWord()) return false;
    if (character == '\n') ++line;
  }
  if (input.bad()) {
    *error = "cannot read standard input";
    return false;
  }
  return endWord();
}

}  // namespace quorbelix::plugin_host
