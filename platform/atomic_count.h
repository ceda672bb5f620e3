// The atomic reference count, as InterlockedIncrement and InterlockedDecrement give it: a full
// barrier, and the result is the value this very operation produced, never a later reading.
#pragma once

#include <cstdint>

namespace quorbelix {

std::int32_t AtomicIncrement(std::int32_t volatile* count);
std::int32_t AtomicDecrement(std::int32_t volatile* count);

}  // namespace quorbelix
