// Where the thunk is not built, nothing of the calling convention is measured.
#include "validator/stack_balance.h"

namespace quorbelix::validator {

bool StackCleanupIsMeasured() {
  return false;
}

bool CalleeSavedRegistersAreMeasured() {
  return false;
}

const char* CalleeSavedRegisterNames() {
  return "";
}

std::optional<MeasuredCall> CallMeasured(const void*, const std::vector<std::uintptr_t>&,
                                         std::uint32_t) {
  return std::nullopt;
}

}  // namespace quorbelix::validator
