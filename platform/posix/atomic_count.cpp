#include "platform/atomic_count.h"

namespace quorbelix {

std::int32_t AtomicIncrement(std::int32_t volatile* count) {
  return __atomic_add_fetch(count, 1, __ATOMIC_SEQ_CST);
}

std::int32_t AtomicDecrement(std::int32_t volatile* count) {
  return __atomic_sub_fetch(count, 1, __ATOMIC_SEQ_CST);
}

}  // namespace quorbelix
