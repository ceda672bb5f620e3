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

}  // namespace quorbelix::host
