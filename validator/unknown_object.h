// A host's handle on any object a plugin hands out, reached through the three IUnknown operations
// at the first three positions. It takes and gives no references of its own: the caller decides,
// through AddRef and Release, what it owns.
#pragma once

#include <cstdint>

#include "validator/component_call.h"
#include "validator/interface_positions.h"

namespace quorbelix::validator {

class UnknownObject {
 public:
  explicit UnknownObject(void* object) : object_(object) {}

  void* get() const { return object_; }
  std::int32_t QueryInterface(const void* iid, void** out) const {
    return CallSlot<std::int32_t>(object_, unknown_position::kQueryInterface.slot, iid, out);
  }
  std::uint32_t AddRef() const {
    return CallSlot<std::uint32_t>(object_, unknown_position::kAddRef.slot);
  }
  std::uint32_t Release() const {
    return CallSlot<std::uint32_t>(object_, unknown_position::kRelease.slot);
  }

 private:
  void* object_;
};

}  // namespace quorbelix::validator
