// The checks of the objects GetCppObject gives for each declared service: that each counts its
// references from 0 and answers QueryInterface for its own interface only, taking no reference.
#pragma once

#include <vector>

#include "validator/checks/checks.h"

namespace quorbelix::validator {

// In the order they run.
const std::vector<Check>& ObjectChecks();

}  // namespace quorbelix::validator
