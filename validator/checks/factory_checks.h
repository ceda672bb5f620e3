// The checks of GetCppObject: that it gives a new object for each declared service, and null for
// any identifier nobody declared, an empty one and a long one.
#pragma once

#include <vector>

#include "validator/checks/checks.h"

namespace quorbelix::validator {

// In the order they run: those that it gives objects, then (after the object checks, which take
// the objects as given) those that it refuses.
const std::vector<Check>& FactoryGivingChecks();
const std::vector<Check>& FactoryRefusingChecks();

}  // namespace quorbelix::validator
