#include "text_formats/json_text.h"

#include <cstddef>
#include <cstdio>

#include "text_formats/utf8.h"

namespace quorbelix::text_formats {

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  while (!text.empty()) {
    const char character = text.front();
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) {
      json += "\\ufffd";
      text.remove_prefix(1);
      continue;
    }
    if (length > 1) {
      json += text.substr(0, length);
    } else if (character == '"') {
      json += "\\\"";
    } else if (character == '\\') {
      json += "\\\\";
    } else if (character == '\n') {
      json += "\\n";
    } else if (character == '\r') {
      json += "\\r";
    } else if (character == '\t') {
      json += "\\t";
    } else if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(character));
      json += escaped;
    } else {
      json += character;
    }
    text.remove_prefix(length);
  }
  return json + "\"";
}

}  // namespace quorbelix::text_formats
