// UTF-16 to UTF-8, for printing what crosses the boundary, and telling well-formed UTF-8 from
// bytes that are not, for the writers that must hold only the one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorbelix::text_formats {

// A lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);
// The length of the well-formed UTF-8 sequence at the start of `text` (no surrogate, nothing
// overlong or beyond U+10FFFF), or 0 when it is not one or `text` is empty.
std::size_t Utf8SequenceLength(std::string_view text);

}  // namespace quorbelix::text_formats
