// One Sort of a checker's object: the real sort and report, with the host's answers observed and
// judged, then the findings that are new written to the host's own log. On the first Sort that
// reaches a log, the lines a plugin may write are tried on it too: an empty line, one of 99 code
// units, and text beyond ASCII.
#pragma once

#include <cstdint>
#include <string>

#include "quorbelix/quorbelix.hpp"

namespace quorbelix::host_checker {

// Makes what the sessions share. [first]
void PrepareSortSessions();
// `call` names the Sort in the details. [any thread]
void SortObserved(ISortService& sortService, std::int32_t* values, std::int32_t count,
                  const std::string& call);

}  // namespace quorbelix::host_checker
