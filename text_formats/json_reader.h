// Reading a JSON document (RFC 8259) into values, for reports that another program wrote: the host
// checker's report file, read back by `plugin-host host-report`. The input is not trusted: the
// nesting and the count of values are bounded, and the reading takes time and memory in proportion
// to the text. The grammar, the UTF-8 and the escapes are nlohmann/json's to judge (its SAX
// parser, which keeps no stack of its own beyond these bounds); this builds the values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorbelix::text_formats {

// Deeper nesting, or more values, than any report has is refused rather than followed: the
// memory a document takes is then bounded by its length and this count.
inline constexpr int kMostJsonDepth = 64;
inline constexpr std::size_t kMostJsonValues = 100000;

struct JsonValue {
  enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;             // a number's value, to the nearest double
  std::string text;              // a string, as UTF-8
  std::vector<JsonValue> items;  // an array's
  std::vector<std::pair<std::string, JsonValue>> members;  // an object's, in order

  // An object's first member of that name, or null.
  const JsonValue* Member(std::string_view name) const;
  // A string member's text, or null when there is none or it is no string.
  const std::string* StringMember(std::string_view name) const;
};

// The whole of `text` as one value. Returns false with `*error` saying what was wrong and at which
// byte, escaped for display. Bytes that are not UTF-8, and a \u escape of a lone surrogate, are
// refused; a number beyond a double's range too.
bool ParseJson(std::string_view text, JsonValue* value, std::string* error);

}  // namespace quorbelix::text_formats
