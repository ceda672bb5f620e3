#include "hosting/identifier.h"

#include <cstdio>

namespace quorbelix::hosting {
namespace {

int HexDigitValue(char16_t character) {
  if (character >= u'0' && character <= u'9') return character - u'0';
  if (character >= u'a' && character <= u'f') return character - u'a' + 10;
  if (character >= u'A' && character <= u'F') return character - u'A' + 10;
  return -1;
}

// Where each byte's two digits stand in the braced text, in memory order: the first three groups
// are little-endian numbers, so their bytes come last digit pair first. Together with the braces
// and the four dashes the pairs cover every position of the text.
constexpr std::size_t kDigitPairAt[16] = {7,  5,  3,  1,  12, 10, 17, 15,
                                          20, 22, 25, 27, 29, 31, 33, 35};
constexpr std::size_t kBracedLength = 38;

}  // namespace

std::optional<BinaryIdentifier> ParseBracedIdentifier(std::u16string_view text) {
  if (text.size() != kBracedLength || text.front() != u'{' || text.back() != u'}') return {};
  for (std::size_t dash : {9, 14, 19, 24}) {
    if (text[dash] != u'-') return {};
  }
  BinaryIdentifier identifier{};
  for (std::size_t index = 0; index < 16; ++index) {
    const int high = HexDigitValue(text[kDigitPairAt[index]]);
    const int low = HexDigitValue(text[kDigitPairAt[index] + 1]);
    if (high < 0 || low < 0) return {};
    identifier[index] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return identifier;
}

std::string FormatIdentifier(const BinaryIdentifier& id) {
  char text[kBracedLength + 1];
  std::snprintf(text, sizeof text,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", id[3],
                id[2], id[1], id[0], id[5], id[4], id[7], id[6], id[8], id[9], id[10], id[11],
                id[12], id[13], id[14], id[15]);
  return text;
}

}  // namespace quorbelix::hosting
