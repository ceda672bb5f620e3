#include "platform/wide_text.h"

#include <cstring>

namespace quorbelix {

bool WidenAnsiText(QuorbelixChar* destination, std::size_t capacity, const char* source) {
  if (capacity == 0) return false;
  const std::size_t length = std::strlen(source);
  if (length >= capacity) {
    destination[0] = 0;
    return false;
  }
  for (std::size_t index = 0; index <= length; ++index) {
    destination[index] = static_cast<unsigned char>(source[index]);
  }
  return true;
}

}  // namespace quorbelix
