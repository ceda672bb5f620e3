// Conversions between UTF-8 and Windows' wide text, for the host-side platform functions.
#pragma once

#include <string>

namespace quorbelix {

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

}  // namespace quorbelix
