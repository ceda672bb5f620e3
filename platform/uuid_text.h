// Parsing of an identifier text without braces ("0E048007-252A-44D7-9536-DDFF813B7408") into its
// 16-byte binary form, as UuidFromStringW does. Hexadecimal digits may be of either case.
#pragma once

#include "platform/abi.h"
#include "quorbelix/quorbelix.hpp"

namespace quorbelix {

// Fills `out` and returns true when `text` is a well-formed identifier; otherwise leaves `out`
// untouched and returns false.
bool ParseUuidText(const QuorbelixChar* text, GUID* out);

}  // namespace quorbelix
