// A host's handle on any object a plugin hands out, reached through the three IUnknown operations
// at positions 0 to 2. It takes and gives no references of its own: the caller decides, through
// AddRef and Release, what it owns.
#pragma once

#include <cstdint>

#include "host/component_call.h"
#include "host/contract.h"

namespace quorbelix::host {

class UnknownObject {
 public:
  explicit UnknownObject(void* object) : object_(object) {}

  void* get() const { return object_; }
  std::int32_t QueryInterface(const void* iid, void** out) const {
    return CallSlot<std::int32_t>(object_, unknown_slot::kQueryInterface, iid, out);
  }
  std::uint32_t AddRef() const { return CallSlot<std::uint32_t>(object_, unknown_slot::kAddRef); }
  std::uint32_t Release() const { return CallSlot<std::uint32_t>(object_, unknown_slot::kRelease); }

 private:
  void* object_;
};

}  // namespace quorbelix::host
