// The checks of the six exports: that each is found by name and, where the host can measure it,
// keeps the component calling convention (cleans up its argument, gives back the callee-saved
// registers, works on a stack aligned to 4 bytes only).
#pragma once

#include <vector>

#include "validator/checks/checks.h"

namespace quorbelix::validator {

// In the order they run.
const std::vector<Check>& ExportChecks();

}  // namespace quorbelix::validator
