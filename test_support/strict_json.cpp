#include "test_support/strict_json.h"

#include <simdjson.h>

namespace quorbelix::testing {
namespace {

// simdjson's document as values; its depth is bounded by the parser's (1024 by default). Each
// value is taken out by its type, which the element has just said, so no get() below fails.
bool Convert(simdjson::dom::element element, JsonValue* value, std::string* error) {
  switch (element.type()) {
    case simdjson::dom::element_type::ARRAY: {
      value->kind = JsonValue::Kind::kArray;
      simdjson::dom::array array;
      if (element.get(array)) return false;
      for (simdjson::dom::element item : array) {
        if (!Convert(item, &value->items.emplace_back(), error)) return false;
      }
      return true;
    }
    case simdjson::dom::element_type::OBJECT: {
      value->kind = JsonValue::Kind::kObject;
      simdjson::dom::object object;
      if (element.get(object)) return false;
      for (simdjson::dom::key_value_pair member : object) {
        const std::string name(member.key);
        if (value->Member(name) != nullptr) {
          *error = "a member named twice: " + name;
          return false;
        }
        value->members.emplace_back(name, JsonValue{});
        if (!Convert(member.value, &value->members.back().second, error)) return false;
      }
      return true;
    }
    case simdjson::dom::element_type::STRING: {
      value->kind = JsonValue::Kind::kString;
      std::string_view text;
      if (element.get(text)) return false;
      value->text = std::string(text);
      return true;
    }
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
    case simdjson::dom::element_type::DOUBLE:
      value->kind = JsonValue::Kind::kNumber;
      return !element.get(value->number);
    case simdjson::dom::element_type::BOOL: {
      value->kind = JsonValue::Kind::kBoolean;
      bool truth = false;
      if (element.get(truth)) return false;
      value->text = truth ? "true" : "false";
      return true;
    }
    case simdjson::dom::element_type::NULL_VALUE:
      return true;
  }
  return true;
}

}  // namespace

const JsonValue* JsonValue::Member(std::string_view name) const {
  for (const auto& [memberName, value] : members) {
    if (memberName == name) return &value;
  }
  return nullptr;
}

std::optional<JsonValue> ParseStrictJson(std::string_view document, std::string* error) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  const simdjson::padded_string padded(document);
  if (const simdjson::error_code code = parser.parse(padded).get(root)) {
    *error = simdjson::error_message(code);
    return std::nullopt;
  }
  JsonValue value;
  if (!Convert(root, &value, error)) {
    if (error->empty()) *error = "a value simdjson typed but could not give";
    return std::nullopt;
  }
  return value;
}

}  // namespace quorbelix::testing
