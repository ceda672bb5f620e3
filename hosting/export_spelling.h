// What a library exports in place of the names a host looks for: the same name decorated as a
// compiler decorates a __stdcall or C function (InitializePlugin@4, _InitializePlugin@4,
// _InitializePlugin), a C++ compiler's name for a function of that name (GCC's and Clang's
// _Z16InitializePluginPN9quorbelix5IHostE, MSVC's ?InitializePlugin@@YGXPAVIHost@quorbelix@@@Z),
// or the name in another letter case (initializeplugin). A host finds exports by their exact names,
// so any of these is as good as missing; saying which was found tells the author what to change.
#pragma once

#include <string>
#include <vector>

namespace quorbelix::hosting {

// `wanted` as `exported` spells it, or empty when no exported name is `wanted` decorated, a C++
// name of it or `wanted` in another letter case.
std::string FindOtherSpelling(const std::string& wanted, const std::vector<std::string>& exported);

// For the `missing` names, what the library exports in their place and what to do, as a clause
// that follows their list ("; the library exports ... instead: ..."); empty when it exports none.
std::string OtherSpellingsNote(const std::vector<std::string>& missing,
                               const std::vector<std::string>& exported);

// For the `wanted` names that `exported` holds as they are, the decorated and C++ names of them
// it holds beside them (InitializePlugin@4 beside InitializePlugin, as a function marked
// __declspec(dllexport) and listed in a module-definition file leaves a DLL), as a warning's text;
// empty when there are none.
std::string SpellingsBesideNote(const std::vector<std::string>& wanted,
                                const std::vector<std::string>& exported);

}  // namespace quorbelix::hosting
