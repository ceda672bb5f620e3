// The oracle of JSON documents (RFC 8259) that the fuzz targets hold the report writers and the
// report reader to: simdjson, a conforming parser, which refuses anything the grammar does not
// allow (bytes that are not UTF-8, a raw control character in a string, an unknown escape, a lone
// surrogate escape, a bad number, anything after the value), and beside it the one refusal the
// grammar leaves to us: a member name given twice in one object. Native builds only: the fuzz
// targets are native, and simdjson is packaged for the native system alone.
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
  std::string text;              // a string's UTF-8, "true" or "false"
  double number = 0;             // a number's value, to the nearest double
  std::vector<JsonValue> items;  // an array's
  std::vector<std::pair<std::string, JsonValue>> members;  // an object's, in order

  // The member `name` of an object, or null.
  const JsonValue* Member(std::string_view name) const;
};

// The document's value, or nullopt with `*error` saying what is wrong.
std::optional<JsonValue> ParseStrictJson(std::string_view document, std::string* error);

}  // namespace quorbelix::testing
