#include "plugin_host/escaped_text.h"

namespace quorbelix::plugin_host {

std::string EscapeControlBytes(std::string_view text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string escaped;
  for (const char character : text) {
    const unsigned char byte = static_cast<unsigned char>(character);
    if (byte < 0x20 || byte == 0x7F) {
      escaped += "\\x";
      escaped += kDigits[byte >> 4];
      escaped += kDigits[byte & 0xF];
    } else {
      escaped += character;
    }
  }
  return escaped;
}

}  // namespace quorbelix::plugin_host
