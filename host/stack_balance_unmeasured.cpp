// Where the component calling convention is the platform's C convention, the caller always cleans
// up, so there is nothing to measure.
#include "host/stack_balance.h"

namespace quorbelix::host {

bool StackCleanupIsMeasured() {
  return false;
}

std::optional<std::ptrdiff_t> StackShiftAfterCall(void*, void*) {
  return std::nullopt;
}

std::optional<MeasuredCall> CallMeasured(const void*, const std::vector<std::uint32_t>&,
                                         std::uint32_t) {
  return std::nullopt;
}

}  // namespace quorbelix::host
