// Calling the host's own objects by position, as a plugin does, but only through a position the
// host filled: a null object, table or slot is named instead of called, so that a bad host is
// judged rather than crashing the process.
#pragma once

#include "validator/component_call.h"
#include "validator/interface_positions.h"

namespace quorbelix::host_checker {

// Whether `object`'s table has an operation at `slot`.
inline bool HasSlot(const void* object, int slot) {
  if (object == nullptr) return false;
  const validator::TableEntry* table = *static_cast<const validator::TableEntry* const*>(object);
  return table != nullptr && table[slot] != nullptr;
}

}  // namespace quorbelix::host_checker
