#include "test_support/strict_xml.h"

#include <cstddef>
#include <cstdint>

namespace quorbelix::testing {
namespace {

// XML 1.0's Char production.
bool IsChar(char32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool IsSpace(char32_t code) {
  return code == 0x20 || code == 0x9 || code == 0xA || code == 0xD;
}

bool IsNameStart(char32_t code) {
  return code == ':' || code == '_' || (code >= 'A' && code <= 'Z') ||
         (code >= 'a' && code <= 'z') || (code >= 0xC0 && code <= 0xD6) ||
         (code >= 0xD8 && code <= 0xF6) || (code >= 0xF8 && code <= 0x2FF) ||
         (code >= 0x370 && code <= 0x37D) || (code >= 0x37F && code <= 0x1FFF) ||
         (code >= 0x200C && code <= 0x200D) || (code >= 0x2070 && code <= 0x218F) ||
         (code >= 0x2C00 && code <= 0x2FEF) || (code >= 0x3001 && code <= 0xD7FF) ||
         (code >= 0xF900 && code <= 0xFDCF) || (code >= 0xFDF0 && code <= 0xFFFD) ||
         (code >= 0x10000 && code <= 0xEFFFF);
}

bool IsNameChar(char32_t code) {
  return IsNameStart(code) || code == '-' || code == '.' || (code >= '0' && code <= '9') ||
         code == 0xB7 || (code >= 0x300 && code <= 0x36F) || (code >= 0x203F && code <= 0x2040);
}

void AppendUtf8(std::string* out, char32_t code) {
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

// Strict UTF-8: no overlong form, no surrogate, nothing past U+10FFFF, nothing cut short.
bool DecodeUtf8(std::string_view bytes, std::u32string* codes, std::size_t* bad) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC0 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF8 ? 4
                                                       : 0;
    if (length == 0 || at + length > bytes.size()) {
      *bad = at;
      return false;
    }
    char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t index = 1; index < length; ++index) {
      const auto next = static_cast<unsigned char>(bytes[at + index]);
      if ((next & 0xC0) != 0x80) {
        *bad = at;
        return false;
      }
      code = code << 6 | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      *bad = at;
      return false;
    }
    codes->push_back(code);
    at += length;
  }
  return true;
}

class Parser {
 public:
  explicit Parser(std::u32string text) : text_(std::move(text)) {}

  std::optional<XmlElement> Document(std::string* error) {
    if (Starts(U"<?xml") && !Declaration()) return Fail(error);
    Misc();
    if (Starts(U"<!DOCTYPE")) return Fail(error, "a DTD, which this reader does not take");
    XmlElement root;
    if (!Element(&root)) return Fail(error);
    Misc();
    if (at_ != text_.size()) return Fail(error, "something after the root element");
    return root;
  }

 private:
  std::optional<XmlElement> Fail(std::string* error, const char* why = nullptr) {
    if (why != nullptr && why_.empty()) why_ = why;
    *error = (why_.empty() ? std::string("not well-formed") : why_) + " at character " +
             std::to_string(failedAt_ ? failedAt_ : at_);
    return std::nullopt;
  }
  bool Bad(const char* why) {
    if (why_.empty()) {
      why_ = why;
      failedAt_ = at_;
    }
    return false;
  }
  bool Starts(std::u32string_view word) const { return text_.compare(at_, word.size(), word) == 0; }
  bool Take(std::u32string_view word) {
    if (!Starts(word)) return false;
    at_ += word.size();
    return true;
  }
  bool Spaces() {
    const std::size_t start = at_;
    while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    return at_ > start;
  }
  bool Name(std::string* name) {
    if (at_ >= text_.size() || !IsNameStart(text_[at_])) return Bad("a name expected");
    name->clear();
    while (at_ < text_.size() && IsNameChar(text_[at_])) AppendUtf8(name, text_[at_++]);
    return true;
  }
  bool Declaration() {
    Take(U"<?xml");
    bool version = false;
    while (Spaces() && !Starts(U"?>")) {
      std::string name, value;
      if (!Name(&name) || !Equals() || !Quoted(&value)) return false;
      if (name == "version") {
        if (value != "1.0") return Bad("a version other than 1.0");
        version = true;
      } else if (name == "encoding") {
        if (value != "UTF-8" && value != "utf-8") return Bad("an encoding other than UTF-8");
      } else if (name != "standalone") {
        return Bad("an unknown field in the XML declaration");
      }
    }
    if (!version) return Bad("an XML declaration without its version");
    return Take(U"?>") || Bad("an unterminated XML declaration");
  }
  bool Equals() {
    Spaces();
    if (!Take(U"=")) return Bad("= expected");
    Spaces();
    return true;
  }
  // A quoted value without references, as the declaration's are.
  bool Quoted(std::string* value) {
    if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\''))
      return Bad("a quote expected");
    const char32_t quote = text_[at_++];
    value->clear();
    while (at_ < text_.size() && text_[at_] != quote) AppendUtf8(value, text_[at_++]);
    return Take(std::u32string(1, quote)) || Bad("an unterminated value");
  }
  void Misc() {
    for (;;) {
      Spaces();
      if (Starts(U"<!--")) {
        if (!Comment()) return;
      } else if (Starts(U"<?")) {
        if (!Instruction()) return;
      } else {
        return;
      }
    }
  }
  bool Comment() {
    Take(U"<!--");
    const std::size_t end = text_.find(U"--", at_);
    if (end == std::u32string::npos || text_.compare(end, 3, U"-->") != 0)
      return Bad("a comment holding -- or unterminated");
    at_ = end + 3;
    return true;
  }
  bool Instruction() {
    Take(U"<?");
    std::string target;
    if (!Name(&target)) return false;
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
      return Bad("a processing instruction named xml");
    }
    const std::size_t end = text_.find(U"?>", at_);
    if (end == std::u32string::npos) return Bad("an unterminated processing instruction");
    at_ = end + 2;
    return true;
  }
  // `&...;` after the ampersand: the character it stands for.
  bool Reference(std::string* out) {
    if (Take(U"#x")) return Number(16, out);
    if (Take(U"#")) return Number(10, out);
    std::string name;
    if (!Name(&name)) return false;
    if (!Take(U";")) return Bad("a reference without its ;");
    if (name == "lt")
      *out += '<';
    else if (name == "gt")
      *out += '>';
    else if (name == "amp")
      *out += '&';
    else if (name == "quot")
      *out += '"';
    else if (name == "apos")
      *out += '\'';
    else
      return Bad("an entity that is not declared");
    return true;
  }
  bool Number(unsigned base, std::string* out) {
    std::uint64_t code = 0;
    std::size_t digits = 0;
    for (; at_ < text_.size() && text_[at_] != ';'; ++at_, ++digits) {
      const char32_t digit = text_[at_];
      unsigned value = 0;
      if (digit >= '0' && digit <= '9')
        value = digit - '0';
      else if (base == 16 && digit >= 'a' && digit <= 'f')
        value = digit - 'a' + 10;
      else if (base == 16 && digit >= 'A' && digit <= 'F')
        value = digit - 'A' + 10;
      else
        return Bad("a bad digit in a character reference");
      code = code * base + value;
      if (code > 0x10FFFF) return Bad("a character reference past U+10FFFF");
    }
    if (digits == 0 || !Take(U";")) return Bad("a character reference without digits or ;");
    if (!IsChar(static_cast<char32_t>(code)))
      return Bad("a reference to a character XML does not allow");
    AppendUtf8(out, static_cast<char32_t>(code));
    return true;
  }
  bool Attribute(XmlElement* element) {
    std::string name, value;
    if (!Name(&name) || !Equals()) return false;
    if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\''))
      return Bad("a quote expected");
    const char32_t quote = text_[at_++];
    for (;;) {
      if (at_ >= text_.size()) return Bad("an unterminated attribute");
      const char32_t code = text_[at_];
      if (code == quote) break;
      if (code == '<') return Bad("< in an attribute");
      ++at_;
      if (code == '&') {
        if (!Reference(&value)) return false;
      } else {
        // Attribute-value normalization: each white space character read is a blank.
        AppendUtf8(&value, IsSpace(code) ? U' ' : code);
      }
    }
    ++at_;
    for (const auto& [existing, unused] : element->attributes) {
      if (existing == name) return Bad("an attribute given twice");
    }
    element->attributes.emplace_back(std::move(name), std::move(value));
    return true;
  }
  bool Element(XmlElement* element) {
    if (!Take(U"<")) return Bad("an element expected");
    if (!Name(&element->name)) return false;
    for (;;) {
      const bool spaced = Spaces();
      if (Take(U"/>")) return true;
      if (Take(U">")) break;
      if (!spaced) return Bad("a blank expected before an attribute");
      if (!Attribute(element)) return false;
    }
    for (;;) {
      if (at_ >= text_.size()) return Bad("an element without its end tag");
      if (Take(U"</")) {
        std::string name;
        if (!Name(&name)) return false;
        if (name != element->name) return Bad("an end tag that does not match");
        Spaces();
        return Take(U">") || Bad("> expected");
      }
      if (Starts(U"<!--")) {
        if (!Comment()) return false;
      } else if (Take(U"<![CDATA[")) {
        const std::size_t end = text_.find(U"]]>", at_);
        if (end == std::u32string::npos) return Bad("an unterminated CDATA section");
        while (at_ < end) AppendUtf8(&element->text, text_[at_++]);
        at_ += 3;
      } else if (Starts(U"<?")) {
        if (!Instruction()) return false;
      } else if (Starts(U"<")) {
        element->children.emplace_back();
        if (!Element(&element->children.back())) return false;
      } else if (Take(U"&")) {
        if (!Reference(&element->text)) return false;
      } else {
        if (Starts(U"]]>")) return Bad("]]> in character data");
        AppendUtf8(&element->text, text_[at_++]);
      }
    }
  }

  std::u32string text_;
  std::size_t at_ = 0;
  std::string why_;
  std::size_t failedAt_ = 0;
};

}  // namespace

std::optional<std::string> XmlElement::Attribute(std::string_view wanted) const {
  for (const auto& [name, value] : attributes) {
    if (name == wanted) return value;
  }
  return std::nullopt;
}

std::optional<XmlElement> ParseStrictXml(std::string_view document, std::string* error) {
  std::u32string codes;
  std::size_t bad = 0;
  if (!DecodeUtf8(document, &codes, &bad)) {
    *error = "bytes that are not UTF-8 at byte " + std::to_string(bad);
    return std::nullopt;
  }
  // End-of-line handling: CR LF and a lone CR are read as LF. Every character must be a Char.
  std::u32string normalized;
  for (std::size_t index = 0; index < codes.size(); ++index) {
    const char32_t code = codes[index];
    if (!IsChar(code)) {
      *error = "a character XML does not allow (U+" + std::to_string(code) +
               " in decimal) at character " + std::to_string(index);
      return std::nullopt;
    }
    if (code == 0xD) {
      normalized += U'\n';
      if (index + 1 < codes.size() && codes[index + 1] == 0xA) ++index;
    } else {
      normalized += code;
    }
  }
  return Parser(std::move(normalized)).Document(error);
}

}  // namespace quorbelix::testing
