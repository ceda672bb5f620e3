#include "platform/atomic_count.h"

#include <windows.h>

namespace quorbelix {

static_assert(sizeof(LONG) == sizeof(std::int32_t), "the count is a 32-bit LONG");

std::int32_t AtomicIncrement(std::int32_t volatile* count) {
  return InterlockedIncrement(reinterpret_cast<LONG volatile*>(count));
}

std::int32_t AtomicDecrement(std::int32_t volatile* count) {
  return InterlockedDecrement(reinterpret_cast<LONG volatile*>(count));
}

}  // namespace quorbelix
