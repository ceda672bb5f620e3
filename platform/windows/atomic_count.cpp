#include "platform/atomic_count.h"

#include <windows.h>

#include <type_traits>

namespace quorbelix {

static_assert(std::is_same_v<AtomicCount, LONG>,
              "the count is the LONG the Interlocked functions take, reached as itself");

std::int32_t AtomicIncrement(AtomicCount volatile* count) {
  return InterlockedIncrement(count);
}

std::int32_t AtomicDecrement(AtomicCount volatile* count) {
  return InterlockedDecrement(count);
}

}  // namespace quorbelix
