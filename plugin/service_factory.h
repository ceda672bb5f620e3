// The service object factory: a new SortService for the sort service's identifier, null for any
// other. It keeps nothing; every object it makes is new and independent.
#pragma once

#include "quorbelix/quorbelix.hpp"

namespace quorbelix {

// `identifier` is zero-terminated 8-bit text, compared after widening with SORT_SERVICE_ID, code
// unit by code unit. Null, a text of 100 bytes or more (turned away before it is widened), any
// other identifier, or no memory: null. The new object has count 0 and belongs to the caller.
// [any thread]
ISortService* CreateService(const char* identifier);

}  // namespace quorbelix
