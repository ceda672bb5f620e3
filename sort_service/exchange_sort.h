// The exchange sort: for each position i, every later value j is compared with the value at i and
// exchanged with it when smaller (signed), so position i ends with the smallest of the rest. Equal
// values are never exchanged. n values take exactly n(n-1)/2 comparisons and no extra memory.
#pragma once

#include <cstdint>

namespace quorbelix {

// Sorts `count` values at `values` in place, smallest first. A count of 1 or less moves nothing.
void ExchangeSort(std::int32_t* values, std::int32_t count);

}  // namespace quorbelix
