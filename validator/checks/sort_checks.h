// The checks of the contract's own service interface, ISortService: for every service a plugin
// declares with it, that Sort orders the caller's array in place and nothing beyond it, that its
// report reaches the host's ILog as the contract gives it and gives back every reference, that each
// way a host may refuse its log service is met with exactly the calls the contract says, that a
// negative count is harmless, that Acknowledge answers with its one text, and (on 32-bit Windows)
// that every operation keeps the calling convention.
#pragma once

#include <vector>

#include "validator/checks/checks.h"

namespace quorbelix::validator {

// In the order they run, after the checks of checks.h.
const std::vector<Check>& SortChecks();

}  // namespace quorbelix::validator
