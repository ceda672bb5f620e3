// The service object factory: a new SortService for the sort service's identifier, null for any
// other. It keeps nothing; every object it makes is new and independent.
#pragma once

#include "quorbelix/quorbelix.hpp"

namespace quorbelix {

// Whether `identifier`, zero-terminated 8-bit text, names the sort service: compared after
// widening with SORT_SERVICE_ID, code unit by code unit. Null, a text of 100 bytes or more (turned
// away before it is widened) and any other identifier do not. [any thread]
bool NamesSortService(const char* identifier);

// A new sort service object for the sort service's identifier (NamesSortService), reporting to the
// held host; null for any other identifier or when memory runs out. The new object has count 0 and
// belongs to the caller. [any thread]
ISortService* CreateService(const char* identifier);

}  // namespace quorbelix
