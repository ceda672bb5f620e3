// What the report fuzz targets share: arbitrary texts cut from the input, and what each writer must
// say of a text, worked out here from the formats' own definitions (Unicode's well-formed UTF-8,
// XML 1.0's Char production) rather than from the writers' code.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorbelix::fuzz {

// The report's texts, each of any bytes: the plugin's path, the check's name, its detail, what the
// plugin wrote, and its trace lines.
struct ReportTexts {
  std::string plugin, name, detail, output;
  std::vector<std::string> trace;
};

inline ReportTexts CutTexts(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  ReportTexts texts;
  texts.plugin = input.ConsumeRandomLengthString(256);
  texts.name = input.ConsumeRandomLengthString(64);
  texts.detail = input.ConsumeRandomLengthString(512);
  texts.output = input.ConsumeRandomLengthString(512);
  for (int lines = input.ConsumeIntegralInRange(0, 4); lines > 0; --lines)
    texts.trace.push_back(input.ConsumeRandomLengthString(256));
  return texts;
}

// The code point encoded at `text[at]`, its length, and whether it is well-formed: the shortest
// form, no surrogate, nothing beyond U+10FFFF, nothing cut short. An ill-formed start is one byte
// long, except a surrogate's own three-byte form, given whole with its code point.
struct Decoded {
  char32_t code = 0;
  std::size_t length = 1;
  bool wellFormed = false;
};

inline Decoded DecodeAt(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[at + index]); };
  Decoded decoded;
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  if (lead < 0x80)
    length = 1;
  else if ((lead & 0xE0) == 0xC0)
    length = 2;
  else if ((lead & 0xF0) == 0xE0)
    length = 3;
  else if ((lead & 0xF8) == 0xF0)
    length = 4;
  if (length == 0 || at + length > text.size()) return decoded;
  char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t index = 1; index < length; ++index) {
    if ((byte(index) & 0xC0) != 0x80) return decoded;
    code = code << 6 | (byte(index) & 0x3F);
  }
  const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < shortest[length] || code > 0x10FFFF) return decoded;
  decoded.code = code;
  decoded.length = length;
  decoded.wellFormed = code < 0xD800 || code > 0xDFFF;
  return decoded;
}

// JSON: each byte that does not start a well-formed sequence is U+FFFD, the rest unchanged.
inline std::string ExpectedJsonText(const std::string& text) {
  std::string expected;
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeAt(text, at);
    if (decoded.wellFormed) {
      expected += text.substr(at, decoded.length);
      at += decoded.length;
    } else {
      expected += "\xEF\xBF\xBD";
      at += 1;
    }
  }
  return expected;
}

inline bool IsXmlChar(char32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// XML: a character of XML's Char set unchanged; a control character and a byte that starts no
// sequence as \xNN; any other code point XML cannot hold (U+FFFE, U+FFFF, a surrogate) as \uXXXX.
inline std::string ExpectedXmlText(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string expected;
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeAt(text, at);
    const bool surrogate = !decoded.wellFormed && decoded.length == 3;
    if (decoded.wellFormed && IsXmlChar(decoded.code)) {
      expected += text.substr(at, decoded.length);
    } else if (surrogate || (decoded.wellFormed && decoded.code >= 0x20)) {
      expected += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4)
        expected += kDigits[(decoded.code >> shift) & 0xF];
    } else {
      const auto byte = static_cast<unsigned char>(text[at]);
      expected += "\\x";
      expected += kDigits[byte >> 4];
      expected += kDigits[byte & 0xF];
    }
    at += decoded.length;
  }
  return expected;
}

}  // namespace quorbelix::fuzz
