#include "platform/uuid_text.h"

#include <cstdint>

namespace quorbelix {
namespace {

int HexDigitValue(QuorbelixChar character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

// Reads `digits` hexadecimal digits at `*text` and moves past them. Stops at the first character
// that is not one (the terminator included), so it never reads beyond the end of the text.
bool ReadHex(const QuorbelixChar** text, int digits, std::uint32_t* value) {
  std::uint32_t result = 0;
  for (int index = 0; index < digits; ++index) {
    const int digit = HexDigitValue((*text)[0]);
    if (digit < 0) return false;
    result = (result << 4) | static_cast<std::uint32_t>(digit);
    ++*text;
  }
  *value = result;
  return true;
}

bool ReadDash(const QuorbelixChar** text) {
  if ((*text)[0] != '-') return false;
  ++*text;
  return true;
}

}  // namespace

bool ParseUuidText(const QuorbelixChar* text, GUID* out) {
  // 8-4-4-4-12 digits; the last two groups are the eight bytes of Data4.
  std::uint32_t data1 = 0, data2 = 0, data3 = 0, byte = 0;
  std::uint8_t data4[8];
  if (!ReadHex(&text, 8, &data1) || !ReadDash(&text) || !ReadHex(&text, 4, &data2) ||
      !ReadDash(&text) || !ReadHex(&text, 4, &data3) || !ReadDash(&text)) {
    return false;
  }
  for (int index = 0; index < 8; ++index) {
    if (index == 2 && !ReadDash(&text)) return false;
    if (!ReadHex(&text, 2, &byte)) return false;
    data4[index] = static_cast<std::uint8_t>(byte);
  }
  if (text[0] != 0) return false;
  out->Data1 = data1;
  out->Data2 = static_cast<std::uint16_t>(data2);
  out->Data3 = static_cast<std::uint16_t>(data3);
  for (int index = 0; index < 8; ++index) out->Data4[index] = data4[index];
  return true;
}

}  // namespace quorbelix
