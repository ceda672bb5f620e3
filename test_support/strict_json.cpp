#include "test_support/strict_json.h"

#include <cstddef>
#include <cstdint>

namespace quorbelix::testing {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<JsonValue> Document(std::string* error) {
    JsonValue value;
    Spaces();
    if (!Value(&value, 0)) return Fail(error);
    Spaces();
    if (at_ != text_.size()) {
      Bad("something after the value");
      return Fail(error);
    }
    return value;
  }

 private:
  static constexpr int kDeepest = 64;

  std::optional<JsonValue> Fail(std::string* error) {
    *error = why_ + " at byte " + std::to_string(failedAt_);
    return std::nullopt;
  }
  bool Bad(const char* why) {
    if (why_.empty()) {
      why_ = why;
      failedAt_ = at_;
    }
    return false;
  }
  bool Take(char character) {
    if (at_ >= text_.size() || text_[at_] != character) return false;
    ++at_;
    return true;
  }
  void Spaces() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool Word(std::string_view word) {
    if (text_.compare(at_, word.size(), word) != 0) return Bad("an unknown word");
    at_ += word.size();
    return true;
  }
  bool Value(JsonValue* value, int depth) {
    if (depth > kDeepest) return Bad("nesting too deep");
    if (at_ >= text_.size()) return Bad("a value expected");
    switch (text_[at_]) {
      case '{':
        value->kind = JsonValue::Kind::kObject;
        return Object(value, depth);
      case '[':
        value->kind = JsonValue::Kind::kArray;
        return Array(value, depth);
      case '"':
        value->kind = JsonValue::Kind::kString;
        return String(&value->text);
      case 't':
        value->kind = JsonValue::Kind::kBoolean;
        value->text = "true";
        return Word("true");
      case 'f':
        value->kind = JsonValue::Kind::kBoolean;
        value->text = "false";
        return Word("false");
      case 'n':
        return Word("null");
      default:
        value->kind = JsonValue::Kind::kNumber;
        return Number(&value->text);
    }
  }
  bool Digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start || Bad("a digit expected");
  }
  bool Number(std::string* digits) {
    const std::size_t start = at_;
    Take('-');
    if (!Take('0') && (at_ >= text_.size() || text_[at_] < '1' || text_[at_] > '9' || !Digits()))
      return Bad("a bad number");
    if (Take('.') && !Digits()) return false;
    if ((Take('e') || Take('E')) && (Take('+') || Take('-') || true) && !Digits()) return false;
    digits->assign(text_.substr(start, at_ - start));
    return true;
  }
  bool Hex4(std::uint32_t* code) {
    if (at_ + 4 > text_.size()) return Bad("a \\u escape cut short");
    *code = 0;
    for (int index = 0; index < 4; ++index) {
      const char digit = text_[at_++];
      unsigned value = 0;
      if (digit >= '0' && digit <= '9')
        value = digit - '0';
      else if (digit >= 'a' && digit <= 'f')
        value = digit - 'a' + 10;
      else if (digit >= 'A' && digit <= 'F')
        value = digit - 'A' + 10;
      else
        return Bad("a bad digit in a \\u escape");
      *code = *code << 4 | value;
    }
    return true;
  }
  static void AppendUtf8(std::string* out, std::uint32_t code) {
    if (code < 0x80) {
      *out += static_cast<char>(code);
    } else if (code < 0x800) {
      *out += static_cast<char>(0xC0 | (code >> 6));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *out += static_cast<char>(0xE0 | (code >> 12));
      *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (code >> 18));
      *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  // One well-formed UTF-8 sequence, copied.
  bool Utf8(std::string* out) {
    const auto byte = [this](std::size_t index) {
      return static_cast<unsigned char>(text_[at_ + index]);
    };
    const unsigned char lead = byte(0);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || at_ + length > text_.size()) return Bad("bytes that are not UTF-8");
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t index = 1; index < length; ++index) {
      if ((byte(index) & 0xC0) != 0x80) return Bad("bytes that are not UTF-8");
      code = code << 6 | (byte(index) & 0x3F);
    }
    const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return Bad("bytes that are not UTF-8");
    out->append(text_.substr(at_, length));
    at_ += length;
    return true;
  }
  bool String(std::string* out) {
    Take('"');
    out->clear();
    for (;;) {
      if (at_ >= text_.size()) return Bad("an unterminated string");
      const auto character = static_cast<unsigned char>(text_[at_]);
      if (character == '"') {
        ++at_;
        return true;
      }
      if (character < 0x20) return Bad("a raw control character in a string");
      if (character >= 0x80) {
        if (!Utf8(out)) return false;
        continue;
      }
      ++at_;
      if (character != '\\') {
        *out += static_cast<char>(character);
        continue;
      }
      if (at_ >= text_.size()) return Bad("an escape cut short");
      const char escape = text_[at_++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          *out += escape;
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
          if (code >= 0xDC00 && code <= 0xDFFF) return Bad("a lone low surrogate escape");
          if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (!Take('\\') || !Take('u') || !Hex4(&low) || low < 0xDC00 || low > 0xDFFF)
              return Bad("a lone high surrogate escape");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          return Bad("an unknown escape");
      }
    }
  }
  bool Array(JsonValue* value, int depth) {
    Take('[');
    Spaces();
    if (Take(']')) return true;
    for (;;) {
      value->items.emplace_back();
      Spaces();
      if (!Value(&value->items.back(), depth + 1)) return false;
      Spaces();
      if (Take(']')) return true;
      if (!Take(',')) return Bad(", or ] expected");
    }
  }
  bool Object(JsonValue* value, int depth) {
    Take('{');
    Spaces();
    if (Take('}')) return true;
    for (;;) {
      Spaces();
      std::string name;
      if (at_ >= text_.size() || text_[at_] != '"') return Bad("a member name expected");
      if (!String(&name)) return false;
      if (value->Member(name) != nullptr) return Bad("a member named twice");
      Spaces();
      if (!Take(':')) return Bad(": expected");
      Spaces();
      value->members.emplace_back(std::move(name), JsonValue{});
      if (!Value(&value->members.back().second, depth + 1)) return false;
      Spaces();
      if (Take('}')) return true;
      if (!Take(',')) return Bad(", or } expected");
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string why_;
  std::size_t failedAt_ = 0;
};

}  // namespace

const JsonValue* JsonValue::Member(std::string_view name) const {
  for (const auto& [memberName, value] : members) {
    if (memberName == name) return &value;
  }
  return nullptr;
}

std::optional<JsonValue> ParseStrictJson(std::string_view document, std::string* error) {
  return Parser(document).Document(error);
}

}  // namespace quorbelix::testing
