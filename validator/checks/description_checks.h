// The checks of GetPluginInfo: that the texts it passes are sound and outlive the call, that it
// gives back each service record, calls only listed positions, describes alike each time and
// copes with a host that gives no record.
#pragma once

#include <vector>

#include "validator/checks/checks.h"

namespace quorbelix::validator {

// In the order they run.
const std::vector<Check>& DescriptionChecks();

}  // namespace quorbelix::validator
