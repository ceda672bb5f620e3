// `plugin-host check PLUGIN`: validates any plugin library of the contract against what a host
// relies on, one line per check, and exits 0 only when none fails.
//
// Each check runs in a child process (plugin-host itself, started again with an internal option)
// so that a plugin that crashes or hangs costs only that check; `--in-process` runs them all in
// this process instead, for a debugger. The command line is read by check_options.h, the children
// are run by check_isolation.h; this is the command that joins them.
#pragma once

#include <string>
#include <vector>

namespace quorbelix::validator {

// The arguments after "check"; the result is the process's exit status.
int RunCheckCommand(const std::vector<std::string>& arguments);

}  // namespace quorbelix::validator
