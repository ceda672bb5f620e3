// Identifier texts and their binary form. An identifier text is a GUID in braces,
// "{4208E4A4-F017-495a-81AA-D650DA613F02}"; its binary form is the GUID's 16 bytes as they lie in
// memory: the first three groups little-endian, the last eight bytes in order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorbelix::hosting {

using BinaryIdentifier = std::array<std::uint8_t, 16>;

// The binary form of a braced identifier text (hexadecimal digits of either case), or nothing when
// the text is not exactly one.
std::optional<BinaryIdentifier> ParseBracedIdentifier(std::u16string_view text);

// "{A4E40842-...}" with upper-case digits, for messages.
std::string FormatIdentifier(const BinaryIdentifier& identifier);

}  // namespace quorbelix::hosting
