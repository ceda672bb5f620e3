#include "hosting/export_spelling.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace quorbelix::hosting {
namespace {

char Lower(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

bool SameIgnoringCase(const std::string& left, const std::string& right) {
  if (left.size() != right.size()) return false;
  for (std::size_t index = 0; index < left.size(); ++index) {
    if (Lower(left[index]) != Lower(right[index])) return false;
  }
  return true;
}

// `name` without a decoration: a leading underscore (C and __stdcall on 32-bit Windows, with
// MSVC) and a trailing @ with the argument bytes in decimal (__stdcall).
std::string Undecorated(std::string name) {
  const std::size_t at = name.rfind('@');
  if (at != std::string::npos && at + 1 < name.size() &&
      name.find_first_not_of("0123456789", at + 1) == std::string::npos) {
    name.resize(at);
  }
  if (!name.empty() && name.front() == '_') name.erase(0, 1);
  return name;
}

// The number at `name[*at]` onwards, which it passes; 0 when there is none or it is longer than
// what follows it could be.
std::size_t LengthPrefix(const std::string& name, std::size_t* at) {
  std::size_t length = 0;
  while (*at < name.size() && name[*at] >= '0' && name[*at] <= '9') {
    length = length * 10 + static_cast<std::size_t>(name[*at] - '0');
    ++*at;
    if (length > name.size()) return 0;
  }
  return length;
}

// `name` is a C++ compiler's name for a function called `wanted`, at namespace scope or a member.
// GCC and Clang: _Z, then the name's length and the name, alone or as the last part of a scope
// N...E (_Z16InitializePluginPv, _ZN7example16InitializePluginEPv); MinGW adds @N. MSVC: ?, the
// name, then @ and its scopes (?InitializePlugin@@YGXPAX@Z); ?? begins its special members.
bool IsCppNameOf(const std::string& name, const std::string& wanted) {
  if (name.size() > 1 && name[0] == '?' && name[1] != '?') {
    const std::size_t at = name.find('@');
    return at != std::string::npos && name.compare(1, at - 1, wanted) == 0;
  }
  std::size_t at = name.compare(0, 2, "_Z") == 0 ? 2 : name.compare(0, 3, "__Z") == 0 ? 3 : 0;
  if (at == 0) return false;
  const bool scoped = at < name.size() && name[at] == 'N';
  if (scoped) {
    ++at;
    while (at < name.size() && std::string_view("rVKRO").find(name[at]) != std::string_view::npos)
      ++at;  // qualifiers
  }
  for (;;) {
    const std::size_t length = LengthPrefix(name, &at);
    if (length == 0 || length > name.size() - at) return false;
    const bool last = !scoped || (at + length < name.size() && name[at + length] == 'E');
    if (last) return name.compare(at, length, wanted) == 0 && length == wanted.size();
    at += length;
  }
}

std::string Quoted(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (index > 0) text += index + 1 == names.size() ? " and " : ", ";
    text += "'" + names[index] + "'";
  }
  return text;
}

}  // namespace

std::string FindOtherSpelling(const std::string& wanted, const std::vector<std::string>& exported) {
  for (const std::string& name : exported) {
    if (name != wanted &&
        (SameIgnoringCase(Undecorated(name), wanted) || IsCppNameOf(name, wanted))) {
      return name;
    }
  }
  return {};
}

std::string OtherSpellingsNote(const std::vector<std::string>& missing,
                               const std::vector<std::string>& exported) {
  std::vector<std::string> decorated;
  std::vector<std::string> cppNames;
  std::vector<std::string> otherCase;
  for (const std::string& wanted : missing) {
    const std::string found = FindOtherSpelling(wanted, exported);
    if (found.empty()) continue;
    (IsCppNameOf(found, wanted)     ? cppNames
     : Undecorated(found) == wanted ? decorated
                                    : otherCase)
        .push_back(found);
  }
  std::string note;
  if (!decorated.empty()) {
    note += "; the library exports " + Quoted(decorated) + " instead, " +
            (decorated.size() == 1 ? "a decorated name" : "decorated names") +
            ": export the plain names, with a module-definition file (.def) or MinGW's "
            "-Wl,--kill-at (docs/writing-a-plugin.md)";
  }
  if (!cppNames.empty()) {
    note += "; the library exports " + Quoted(cppNames) + " instead, " +
            (cppNames.size() == 1 ? "a C++ name" : "C++ names") +
            ": declare the six extern \"C\" (docs/writing-a-plugin.md)";
  }
  if (!otherCase.empty()) {
    note += "; the library exports " + Quoted(otherCase) + " instead, in another letter case: " +
            "names are found exactly as written, case included";
  }
  return note;
}

std::string SpellingsBesideNote(const std::vector<std::string>& wanted,
                                const std::vector<std::string>& exported) {
  std::string pairs;
  for (const std::string& plain : wanted) {
    if (std::find(exported.begin(), exported.end(), plain) == exported.end()) continue;
    for (const std::string& name : exported) {
      if (name != plain && (Undecorated(name) == plain || IsCppNameOf(name, plain))) {
        pairs += (pairs.empty() ? "'" : ", '") + name + "' beside " + plain;
      }
    }
  }
  if (pairs.empty()) return {};
  return "the library also exports " + pairs +
         ": a host looks for the plain names alone; export each function once, by its plain name "
         "(a function marked __declspec(dllexport) and listed in a module-definition file leaves "
         "under both)";
}

}  // namespace quorbelix::hosting
