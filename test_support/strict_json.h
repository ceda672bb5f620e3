// A strict reader of JSON documents (RFC 8259), for the fuzz target of the JSON report: it refuses
// anything the grammar does not allow (bytes that are not UTF-8, a raw control character in a
// string, an unknown escape, a lone surrogate escape, a bad number, a repeated member name,
// anything after the value) and gives back each string as the code points it stands for, in UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorbelix::testing {

struct JsonValue {
  enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  std::string text;  // a string's UTF-8, a number's digits as written, "true" or "false"
  std::vector<JsonValue> items;                            // an array's
  std::vector<std::pair<std::string, JsonValue>> members;  // an object's, in order

  // The member `name` of an object, or null.
  const JsonValue* Member(std::string_view name) const;
};

// The document's value, or nullopt with `*error` saying what is wrong and where.
std::optional<JsonValue> ParseStrictJson(std::string_view document, std::string* error);

}  // namespace quorbelix::testing
