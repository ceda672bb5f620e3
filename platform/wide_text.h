// Widening of 8-bit text into wide text, as wsprintfW does with "%hs": each character is read in
// the system's ANSI code page. Elsewhere than Windows there is no ANSI code page; each byte becomes
// the code unit of the same value (Latin-1), which is exact for the ASCII the library widens.
#pragma once

#include <cstddef>

#include "platform/abi.h"

namespace quorbelix {

// Writes `source`, widened and zero-terminated, into `destination`, which holds `capacity` code
// units. Text that would not fit (wsprintfW itself has no bound) is not written at all: the
// destination is left empty and the result is false.
bool WidenAnsiText(QuorbelixChar* destination, std::size_t capacity, const char* source);

}  // namespace quorbelix
