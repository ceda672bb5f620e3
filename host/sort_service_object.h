// A host's handle on a plugin's ISortService object, reached by position. It takes and gives no
// references of its own: the caller decides, through AddRef and Release, what it owns.
#pragma once

#include <cstdint>

#include "host/component_call.h"
#include "host/contract.h"

namespace quorbelix::host {

class SortServiceObject {
 public:
  explicit SortServiceObject(void* object) : object_(object) {}

  void* get() const { return object_; }
  std::int32_t QueryInterface(const void* iid, void** out) const {
    return CallSlot<std::int32_t>(object_, sort_service_slot::kQueryInterface, iid, out);
  }
  std::uint32_t AddRef() const {
    return CallSlot<std::uint32_t>(object_, sort_service_slot::kAddRef);
  }
  std::uint32_t Release() const {
    return CallSlot<std::uint32_t>(object_, sort_service_slot::kRelease);
  }
  void Sort(std::int32_t* values, std::int32_t count) const {
    CallSlot<void>(object_, sort_service_slot::kSort, values, count);
  }
  const WideChar* Acknowledge(void* value) const {
    return CallSlot<const WideChar*>(object_, sort_service_slot::kAcknowledge, value);
  }

 private:
  void* object_;
};

}  // namespace quorbelix::host
