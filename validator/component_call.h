// Calling a component operation by its position in the object's table. The object's first field
// points at its table; every operation takes the object first and uses the component calling
// convention.
#pragma once

#include "platform/abi.h"

namespace quorbelix::validator {

using TableEntry = void (*)();

template <typename Result, typename... Arguments>
Result CallSlot(void* object, int slot, Arguments... arguments) {
  using Operation = Result(QUORBELIX_CALL*)(void*, Arguments...);
  const TableEntry* table = *static_cast<const TableEntry* const*>(object);
  return reinterpret_cast<Operation>(table[slot])(object, arguments...);
}

}  // namespace quorbelix::validator
