#include "sort_service/exchange_sort.h"

namespace quorbelix {

void ExchangeSort(std::int32_t* values, std::int32_t count) {
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    for (std::int32_t j = i + 1; j < count; ++j) {
      if (values[i] > values[j]) {
        const std::int32_t smaller = values[j];
        values[j] = values[i];
        values[i] = smaller;
      }
    }
  }
}

}  // namespace quorbelix
