// A host's handle on a plugin's ISortService object, reached by position: the IUnknown operations
// of UnknownObject, then Sort and Acknowledge. It takes and gives no references of its own.
#pragma once

#include <cstdint>

#include "validator/component_call.h"
#include "validator/interface_positions.h"
#include "validator/unknown_object.h"

namespace quorbelix::validator {

class SortServiceObject : public UnknownObject {
 public:
  using UnknownObject::UnknownObject;

  void Sort(std::int32_t* values, std::int32_t count) const {
    CallSlot<void>(get(), sort_service_position::kSort.slot, values, count);
  }
  const QuorbelixChar* Acknowledge(void* value) const {
    return CallSlot<const QuorbelixChar*>(get(), sort_service_position::kAcknowledge.slot, value);
  }
};

}  // namespace quorbelix::validator
