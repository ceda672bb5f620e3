#include "text_formats/xml_text.h"

#include <cstddef>

#include "text_formats/utf8.h"

namespace quorbelix::text_formats {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

void AppendByteEscape(std::string* xml, unsigned char byte) {
  *xml += "\\x";
  *xml += kDigits[byte >> 4];
  *xml += kDigits[byte & 0xF];
}

// The code point of a three-byte sequence: a surrogate's or a noncharacter's.
void AppendCodeEscape(std::string* xml, std::string_view sequence) {
  const unsigned code = (static_cast<unsigned char>(sequence[0]) & 0x0Fu) << 12 |
                        (static_cast<unsigned char>(sequence[1]) & 0x3Fu) << 6 |
                        (static_cast<unsigned char>(sequence[2]) & 0x3Fu);
  *xml += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) *xml += kDigits[(code >> shift) & 0xF];
}

bool IsEncodedSurrogate(std::string_view text) {
  const auto byte = [&text](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  return text.size() >= 3 && byte(0) == 0xED && byte(1) >= 0xA0 && byte(1) <= 0xBF &&
         byte(2) >= 0x80 && byte(2) <= 0xBF;
}

std::string Xml(std::string_view text, bool attribute) {
  std::string xml;
  while (!text.empty()) {
    const char character = text.front();
    const auto byte = static_cast<unsigned char>(character);
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0 && IsEncodedSurrogate(text)) {
      AppendCodeEscape(&xml, text);
      text.remove_prefix(3);
      continue;
    }
    if (length == 0) {
      AppendByteEscape(&xml, byte);
    } else if (length == 3 && byte == 0xEF && static_cast<unsigned char>(text[1]) == 0xBF &&
               static_cast<unsigned char>(text[2]) >= 0xBE) {
      AppendCodeEscape(&xml, text);  // U+FFFE, U+FFFF
    } else if (length > 1) {
      xml += text.substr(0, length);
    } else if (character == '&') {
      xml += "&amp;";
    } else if (character == '<') {
      xml += "&lt;";
    } else if (character == '>') {
      xml += "&gt;";
    } else if (character == '"') {
      xml += "&quot;";
    } else if (character == '\'') {
      xml += "&apos;";
    } else if (character == '\r') {
      xml += "&#13;";
    } else if (attribute && character == '\n') {
      xml += "&#10;";
    } else if (attribute && character == '\t') {
      xml += "&#9;";
    } else if (byte < 0x20 && character != '\n' && character != '\t') {
      AppendByteEscape(&xml, byte);
    } else {
      xml += character;
    }
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return xml;
}

}  // namespace

std::string XmlAttribute(std::string_view text) {
  return Xml(text, true);
}

std::string XmlContent(std::string_view text) {
  return Xml(text, false);
}

}  // namespace quorbelix::text_formats
