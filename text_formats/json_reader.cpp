#include "text_formats/json_reader.h"

#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>

#include "text_formats/escaped_text.h"

namespace quorbelix::text_formats {

const JsonValue* JsonValue::Member(std::string_view name) const {
  for (const auto& [key, value] : members) {
    if (key == name) return &value;
  }
  return nullptr;
}

const std::string* JsonValue::StringMember(std::string_view name) const {
  const JsonValue* const value = Member(name);
  return value != nullptr && value->kind == Kind::kString ? &value->text : nullptr;
}

namespace {

// The text's bytes as the parser takes them, one at a time, each taken noted in `*taken`: the SAX
// events carry no position, and a bound is refused at the byte where it was passed.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* at, std::size_t* taken) : at_(at), taken_(taken) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    ++at_;
    ++*taken_;
    return *this;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
  bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  std::size_t* taken_;
};

// Builds the values from the parser's events, within the bounds. Each open array or object is
// the last value of the one around it, which takes no other value while it is open, so the
// pointers to the open ones stay valid.
class ValueBuilder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  ValueBuilder(JsonValue* root, const std::size_t* taken) : root_(root), taken_(taken) {}

  const std::string& error() const { return error_; }

  bool null() override { return Add(JsonValue::Kind::kNull) != nullptr; }
  bool boolean(bool truth) override {
    JsonValue* const value = Add(JsonValue::Kind::kBoolean);
    if (value != nullptr) value->boolean = truth;
    return value != nullptr;
  }
  bool number_integer(number_integer_t number) override {
    return Number(static_cast<double>(number));
  }
  bool number_unsigned(number_unsigned_t number) override {
    return Number(static_cast<double>(number));
  }
  bool number_float(number_float_t number, const string_t&) override { return Number(number); }
  bool string(string_t& text) override {
    JsonValue* const value = Add(JsonValue::Kind::kString);
    if (value != nullptr) value->text = std::move(text);
    return value != nullptr;
  }
  // Only the binary formats have these.
  bool binary(binary_t&) override { return Wrong("binary data"); }
  bool start_object(std::size_t) override { return Open(JsonValue::Kind::kObject); }
  bool key(string_t& name) override {
    name_ = std::move(name);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(JsonValue::Kind::kArray); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& exception) override {
    // The library's words without its prefixes ("[json.exception.parse_error.101] parse error at
    // line 1, column 6: syntax error while parsing object separator - "), at the byte it names
    // (counted from 1).
    std::string what = exception.what();
    const auto drop = [&what](const char* starting, const char* through) {
      const std::size_t end = what.find(through);
      if (what.rfind(starting, 0) == 0 && end != std::string::npos)
        what.erase(0, end + std::strlen(through));
    };
    drop("[json.exception.", "] ");
    drop("parse error", ": ");
    drop("syntax error while parsing ", " - ");
    return Wrong(what, position > 0 ? position - 1 : 0);
  }

 private:
  // The byte last taken: the one that opened an array or object, or ended a value.
  std::size_t At() const { return *taken_ > 0 ? *taken_ - 1 : 0; }
  bool Wrong(const std::string& what) { return Wrong(what, At()); }
  bool Wrong(const std::string& what, std::size_t at) {
    if (error_.empty()) error_ = EscapeForDisplay(what) + " at byte " + std::to_string(at);
    return false;
  }
  JsonValue* Add(JsonValue::Kind kind) {
    if (++values_ > kMostJsonValues) {
      Wrong("more than " + std::to_string(kMostJsonValues) + " values");
      return nullptr;
    }
    JsonValue* value = root_;
    if (!open_.empty() && open_.back()->kind == JsonValue::Kind::kArray) {
      value = &open_.back()->items.emplace_back();
    } else if (!open_.empty()) {
      value = &open_.back()->members.emplace_back(std::move(name_), JsonValue()).second;
    }
    value->kind = kind;
    return value;
  }
  bool Number(double number) {
    JsonValue* const value = Add(JsonValue::Kind::kNumber);
    if (value != nullptr) value->number = number;
    return value != nullptr;
  }
  bool Open(JsonValue::Kind kind) {
    if (open_.size() == static_cast<std::size_t>(kMostJsonDepth))
      return Wrong("nesting deeper than " + std::to_string(kMostJsonDepth));
    JsonValue* const value = Add(kind);
    if (value != nullptr) open_.push_back(value);
    return value != nullptr;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  JsonValue* root_;
  const std::size_t* taken_;
  std::vector<JsonValue*> open_;
  std::string name_;
  std::size_t values_ = 0;
  std::string error_;
};

}  // namespace

bool ParseJson(std::string_view text, JsonValue* value, std::string* error) {
  *value = JsonValue();
  std::size_t taken = 0;
  ValueBuilder builder(value, &taken);
  const CountingIterator first(text.data(), &taken);
  const CountingIterator last(text.data() + text.size(), &taken);
  if (nlohmann::json::sax_parse(first, last, &builder)) return true;
  *error = builder.error();
  return false;
}

}  // namespace quorbelix::text_formats
