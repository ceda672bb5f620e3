#include "host/export_spelling.h"

#include <cstddef>

namespace quorbelix::host {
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
    if (name != wanted && SameIgnoringCase(Undecorated(name), wanted)) return name;
  }
  return {};
}

std::string OtherSpellingsNote(const std::vector<std::string>& missing,
                               const std::vector<std::string>& exported) {
  std::vector<std::string> decorated;
  std::vector<std::string> otherCase;
  for (const std::string& wanted : missing) {
    const std::string found = FindOtherSpelling(wanted, exported);
    if (found.empty()) continue;
    (Undecorated(found) == wanted ? decorated : otherCase).push_back(found);
  }
  std::string note;
  if (!decorated.empty()) {
    note += "; the library exports " + Quoted(decorated) + " instead, " +
            (decorated.size() == 1 ? "a decorated name" : "decorated names") +
            ": export the plain names, with a module-definition file (.def) or MinGW's "
            "-Wl,--kill-at (docs/writing-a-plugin.md)";
  }
  if (!otherCase.empty()) {
    note += "; the library exports " + Quoted(otherCase) + " instead, in another letter case: " +
            "names are found exactly as written, case included";
  }
  return note;
}

}  // namespace quorbelix::host
