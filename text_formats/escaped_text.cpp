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

}  // namespace

std::string EscapeForDisplay(std::string_view text) {
  std::string escaped;
  while (!text.empty()) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = text_formats::Utf8SequenceLength(text);
    const bool control =
        (length == 1 && (lead < 0x20 || lead == 0x7F)) ||
        (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0);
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
