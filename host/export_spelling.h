// What a library exports in place of the names a host looks for: the same name decorated as a
// compiler decorates a __stdcall or C function (InitializePlugin@4, _InitializePlugin@4,
// _InitializePlugin) or in another letter case (initializeplugin). A host finds exports by their
// exact names, so either is as good as missing; saying which was found tells the author what to
// change.
#pragma once

#include <string>
#include <vector>

namespace quorbelix::host {

// `wanted` as `exported` spells it, or empty when no exported name is `wanted` decorated or in
// another letter case.
std::string FindOtherSpelling(const std::string& wanted, const std::vector<std::string>& exported);

// For the `missing` names, what the library exports in their place and what to do, as a clause
// that follows their list ("; the library exports ... instead: ..."); empty when it exports none.
std::string OtherSpellingsNote(const std::vector<std::string>& missing,
                               const std::vector<std::string>& exported);

}  // namespace quorbelix::host
