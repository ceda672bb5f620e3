// The checks of InitializePlugin, UninitializePlugin, ServiceStart and ServiceStop: that the
// host's references balance over a lifetime and that starting and stopping call nothing on it.
#pragma once

#include <vector>

#include "validator/checks/checks.h"

namespace quorbelix::validator {

// In the order they run.
const std::vector<Check>& LifecycleChecks();

}  // namespace quorbelix::validator
