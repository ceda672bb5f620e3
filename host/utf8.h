// UTF-16 to UTF-8, for printing what crosses the boundary. A lone surrogate becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace quorbelix::host {

std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace quorbelix::host
