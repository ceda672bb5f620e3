#include "text_formats/json_reader.h"

#include <cstdint>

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

void AppendUtf8(std::uint32_t code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | code >> 6);
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | code >> 12);
    *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | code >> 18);
    *out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool Document(JsonValue* value) {
    if (!Value(value, 0)) return false;
    SkipBlanks();
    return at_ == text_.size() || Wrong("text after the document");
  }

  const std::string& error() const { return error_; }

 private:
  bool Wrong(const std::string& what) {
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at_);
    return false;
  }

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  bool Literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return Wrong("an unknown word");
    at_ += word.size();
    return true;
  }

  bool Value(JsonValue* value, int depth) {
    if (++values_ > kMostJsonValues) {
      return Wrong("more than " + std::to_string(kMostJsonValues) + " values");
    }
    SkipBlanks();
    if (at_ == text_.size()) return Wrong("the document ends where a value was due");
    switch (text_[at_]) {
      case '{':
        value->kind = JsonValue::Kind::kObject;
        return Object(value, depth + 1);
      case '[':
        value->kind = JsonValue::Kind::kArray;
        return Array(value, depth + 1);
      case '"':
        value->kind = JsonValue::Kind::kString;
        return String(&value->text);
      case 't':
        value->kind = JsonValue::Kind::kBoolean;
        value->boolean = true;
        return Literal("true");
      case 'f':
        value->kind = JsonValue::Kind::kBoolean;
        return Literal("false");
      case 'n':
        return Literal("null");
      default:
        value->kind = JsonValue::Kind::kNumber;
        return Number(&value->text);
    }
  }

  bool Object(JsonValue* value, int depth) {
    if (depth > kMostJsonDepth)
      return Wrong("nesting deeper than " + std::to_string(kMostJsonDepth));
    ++at_;
    SkipBlanks();
    if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
    for (;;) {
      SkipBlanks();
      if (at_ == text_.size() || text_[at_] != '"') return Wrong("a member's name was due");
      std::pair<std::string, JsonValue> member;
      if (!String(&member.first)) return false;
      SkipBlanks();
      if (at_ == text_.size() || text_[at_] != ':') return Wrong("':' was due");
      ++at_;
      if (!Value(&member.second, depth)) return false;
      value->members.push_back(std::move(member));
      SkipBlanks();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
      } else if (at_ < text_.size() && text_[at_] == '}') {
        return ++at_, true;
      } else {
        return Wrong("',' or '}' was due");
      }
    }
  }

  bool Array(JsonValue* value, int depth) {
    if (depth > kMostJsonDepth)
      return Wrong("nesting deeper than " + std::to_string(kMostJsonDepth));
    ++at_;
    SkipBlanks();
    if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
    for (;;) {
      value->items.emplace_back();
      if (!Value(&value->items.back(), depth)) return false;
      SkipBlanks();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
      } else if (at_ < text_.size() && text_[at_] == ']') {
        return ++at_, true;
      } else {
        return Wrong("',' or ']' was due");
      }
    }
  }

  // Four hexadecimal digits after "\u".
  bool Hex4(std::uint32_t* code) {
    if (text_.size() - at_ < 4) return Wrong("a \\u escape cut short");
    *code = 0;
    for (int digit = 0; digit < 4; ++digit) {
      const char c = text_[at_++];
      const int nibble = c >= '0' && c <= '9'   ? c - '0'
                         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                : -1;
      if (nibble < 0) return Wrong("a \\u escape with a character that is no hexadecimal digit");
      *code = *code << 4 | static_cast<std::uint32_t>(nibble);
    }
    return true;
  }

  bool String(std::string* out) {
    ++at_;
    for (;;) {
      if (at_ == text_.size()) return Wrong("a string without its closing quote");
      const char c = text_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return Wrong("a control character in a string");
      if (c != '\\') {
        *out += c;
        continue;
      }
      if (at_ == text_.size()) return Wrong("a string without its closing quote");
      const char escaped = text_[at_++];
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          *out += escaped;
          break;
        case 'b':
          *out += '\b';
          break;
        case 'f':
          *out += '\f';
          break;
        case 'n':
          *out += '\n';
          break;
        case 'r':
          *out += '\r';
          break;
        case 't':
          *out += '\t';
          break;
        case 'u': {
          std::uint32_t code = 0;
          if (!Hex4(&code)) return false;
          if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
            const std::size_t pairAt = at_;
            at_ += 2;
            std::uint32_t low = 0;
            if (!Hex4(&low)) return false;
            if (low >= 0xDC00 && low < 0xE000) {
              code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else {
              at_ = pairAt;  // not a pair: the next escape is read on its own
            }
          }
          AppendUtf8(code >= 0xD800 && code < 0xE000 ? 0xFFFD : code, out);
          break;
        }
        default:
          return Wrong("an unknown escape in a string");
      }
    }
  }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?, kept as written.
  bool Number(std::string* out) {
    const std::size_t start = at_;
    auto digits = [this] {
      const std::size_t first = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ > first;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!digits()) {
      return Wrong("a value was due");
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (!digits()) return Wrong("a fraction without digits");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) return Wrong("an exponent without digits");
    }
    *out = std::string(text_.substr(start, at_ - start));
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t values_ = 0;
  std::string error_;
};

}  // namespace

bool ParseJson(std::string_view text, JsonValue* value, std::string* error) {
  Parser parser(text);
  *value = JsonValue();
  if (parser.Document(value)) return true;
  *error = parser.error();
  return false;
}

}  // namespace quorbelix::text_formats
