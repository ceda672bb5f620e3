// The atomic reference count, as InterlockedIncrement and InterlockedDecrement give it: a full
// barrier, and the result is the value this very operation produced, never a later reading.
#pragma once

#include <cstdint>
#include <type_traits>

namespace quorbelix {

// The count is declared as the very type the atomic operations take, so it is never reached
// through a pointer to another type: Windows' LONG, which is long, 32 bits on every Windows. Where
// long is wider, a 32-bit integer.
using AtomicCount = std::conditional_t<sizeof(long) == sizeof(std::int32_t), long, std::int32_t>;
static_assert(sizeof(AtomicCount) == sizeof(std::int32_t), "the count is 32 bits");

std::int32_t AtomicIncrement(AtomicCount volatile* count);
std::int32_t AtomicDecrement(AtomicCount volatile* count);

}  // namespace quorbelix
