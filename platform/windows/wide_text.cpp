#include "platform/wide_text.h"

#include <windows.h>

#include <cstring>

namespace quorbelix {

bool WidenAnsiText(QuorbelixChar* destination, std::size_t capacity, const char* source) {
  if (capacity == 0) return false;
  // wsprintfW writes up to 1024 code units with no bound of its own. Widening never makes more
  // code units than there are bytes, so text shorter than the buffer always fits.
  const std::size_t length = std::strlen(source);
  if (length >= capacity || length >= 1024) {
    destination[0] = 0;
    return false;
  }
  wsprintfW(destination, L"%hs", source);
  return true;
}

}  // namespace quorbelix
