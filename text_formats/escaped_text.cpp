#include "text_formats/escaped_text.h"

#include <cstddef>

#include "text_formats/utf8.h"

namespace quorbelix::text_formats {
namespace {

void AppendEscaped(std::string* escaped, std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (const char character : bytes) {
    const auto byte = static_cast<unsigned char>(character);
    *escaped += "\\x";
    *escaped += kDigits[byte >> 4];
    *escaped += kDigits[byte & 0xF];
  }
}

// Whether the UTF-8 `sequence` of one character is one that changes how a terminal lays out what
// follows without showing itself: the marks, embeddings, overrides and isolates of bidirectional
// text (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and the zero-width characters
// (U+200B to U+200D, U+2060, U+FEFF).
bool Invisible(std::string_view sequence) {
  const auto byte = [&sequence](std::size_t index) {
    return static_cast<unsigned char>(sequence[index]);
  };
  if (sequence.size() == 2) return byte(0) == 0xD8 && byte(1) == 0x9C;
  if (sequence.size() != 3) return false;
  if (byte(0) == 0xEF) return byte(1) == 0xBB && byte(2) == 0xBF;
  if (byte(0) != 0xE2) return false;
  if (byte(1) == 0x80)
    return (byte(2) >= 0x8B && byte(2) <= 0x8F) || (byte(2) >= 0xAA && byte(2) <= 0xAE);
  return byte(1) == 0x81 && (byte(2) == 0xA0 || (byte(2) >= 0xA6 && byte(2) <= 0xA9));
}

}  // namespace

std::string EscapeForDisplay(std::string_view text) {
  std::string escaped;
  while (!text.empty()) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = text_formats::Utf8SequenceLength(text);
    const bool control =
        (length == 1 && (lead < 0x20 || lead == 0x7F)) ||
        (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) ||
        (length != 0 && Invisible(text.substr(0, length)));
    const std::size_t taken = length == 0 ? 1 : length;
    if (length == 0 || control) {
      AppendEscaped(&escaped, text.substr(0, taken));
    } else {
      escaped += text.substr(0, taken);
    }
    text.remove_prefix(taken);
  }
  return escaped;
}

}  // namespace quorbelix::text_formats
