// The checks of what the contract lets a host do from several threads at once: count references on
// one object, sort on separate objects and on one shared object, and ask the factory for objects.
// Each starts its threads together and gives each a fixed number of calls, so that a count kept
// without atomic operations, or a report built in a buffer the calls share, shows on every run of a
// machine with more than one core.
#pragma once

#include <vector>

#include "validator/checks/checks.h"

namespace quorbelix::validator {

// In the order they run.
const std::vector<Check>& ConcurrencyChecks();

}  // namespace quorbelix::validator
