#include "platform/atomic_count.h"

namespace quorbelix {

std::int32_t AtomicIncrement(AtomicCount volatile* count) {
  return static_cast<std::int32_t>(__atomic_add_fetch(count, 1, __ATOMIC_SEQ_CST));
}

std::int32_t AtomicDecrement(AtomicCount volatile* count) {
  return static_cast<std::int32_t>(__atomic_sub_fetch(count, 1, __ATOMIC_SEQ_CST));
}

}  // namespace quorbelix
