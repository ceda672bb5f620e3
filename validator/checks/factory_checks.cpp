#include "validator/checks/factory_checks.h"

#include <cstddef>
#include <string>
#include <vector>

#include "text_formats/utf8.h"
#include "validator/checks/check_toolkit.h"
#include "validator/contract.h"

namespace quorbelix::validator {
namespace {

constexpr std::size_t kLongIdentifierLength = 4096;

CheckResult FactoryGivesDeclaredObjects(const CheckContext& context) {
  return ForEachService(context, [](Session& session, const std::string& id) {
    void* const object = session.GetCppObject(id);
    if (object == nullptr) return std::string("GetCppObject gave null");
    session.Dispose(object);
    return std::string();
  });
}

CheckResult FactoryGivesDistinctObjects(const CheckContext& context) {
  return ForEachService(context, [](Session& session, const std::string& id) {
    void* const first = session.GetCppObject(id);
    void* const second = session.GetCppObject(id);
    std::string problem;
    if (first == nullptr || second == nullptr) {
      problem = "GetCppObject gave null";
    } else if (first == second) {
      problem = "two calls gave the same object";
    }
    if (first != nullptr) session.Dispose(first);
    if (second != nullptr && second != first) session.Dispose(second);
    return problem;
  });
}

// Identifiers near the declared ones that a factory comparing exactly must turn away: another
// interface's, the host's log service's, the plugin's own, and each declared one with its letter
// case swapped, without its braces, or with a blank after it.
std::vector<std::string> UndeclaredIdentifiers(const Declared* declared) {
  std::vector<std::string> candidates = {kUnknownInterfaceText,
                                         text_formats::Utf8FromUtf16(validator::kLogServiceId)};
  if (declared == nullptr) return candidates;
  if (!declared->pluginId.empty()) candidates.push_back(declared->pluginId);
  for (const std::string& id : declared->serviceIds) {
    std::string swapped = id;
    for (char& character : swapped) {
      if (character >= 'a' && character <= 'z') {
        character = static_cast<char>(character - 'a' + 'A');
      } else if (character >= 'A' && character <= 'Z') {
        character = static_cast<char>(character - 'A' + 'a');
      }
    }
    candidates.push_back(swapped);
    if (id.size() > 2) candidates.push_back(id.substr(1, id.size() - 2));
    candidates.push_back(id + " ");
  }
  std::vector<std::string> undeclared;
  for (const std::string& candidate : candidates) {
    bool isDeclared = false;
    for (const std::string& id : declared->serviceIds) isDeclared |= candidate == id;
    if (!isDeclared) undeclared.push_back(candidate);
  }
  return undeclared;
}

CheckResult FactoryRefusesUndeclared(const CheckContext& context) {
  Session session(context);
  const std::vector<std::string> identifiers = UndeclaredIdentifiers(context.declared);
  Findings findings;
  for (const std::string& identifier : identifiers) {
    // An object given here is of unknown kind; it is left alone rather than released.
    if (session.GetCppObject(identifier) != nullptr) {
      findings.Add("GetCppObject(" + Quoted(identifier) + ") gave an object");
    }
  }
  return findings.Result(std::to_string(identifiers.size()) + " undeclared identifiers, each null");
}

CheckResult FactoryRefusesEmpty(const CheckContext& context) {
  Session session(context);
  if (session.GetCppObject("") != nullptr) return Fail("GetCppObject(\"\") gave an object");
  return Pass("null");
}

CheckResult FactoryRefusesLong(const CheckContext& context) {
  Session session(context);
  // Starting with a declared identifier catches a factory that compares only a prefix.
  std::string identifier = context.declared != nullptr && !context.declared->serviceIds.empty()
                               ? context.declared->serviceIds.front()
                               : std::string(kUnknownInterfaceText);
  identifier.resize(kLongIdentifierLength, 'A');
  if (session.GetCppObject(identifier) != nullptr) {
    return Fail("GetCppObject with a " + std::to_string(kLongIdentifierLength) +
                "-byte identifier gave an object");
  }
  return Pass("null for a " + std::to_string(kLongIdentifierLength) + "-byte identifier");
}

}  // namespace

const std::vector<Check>& FactoryGivingChecks() {
  static const std::vector<Check> checks = {
      {"factory.declared-service-gives-object",
       "GetCppObject gives an object for each declared service",
       {{}, Services::kDeclared},
       &FactoryGivesDeclaredObjects},
      {"factory.distinct-objects",
       "two GetCppObject calls give two distinct objects",
       {{}, Services::kDeclared},
       &FactoryGivesDistinctObjects},
  };
  return checks;
}

const std::vector<Check>& FactoryRefusingChecks() {
  static const std::vector<Check> checks = {
      {"factory.undeclared-identifier",
       "GetCppObject gives null for identifiers nobody declared",
       {{"GetCppObject"}},
       &FactoryRefusesUndeclared},
      {"factory.empty-identifier",
       "GetCppObject gives null for an empty identifier",
       {{"GetCppObject"}},
       &FactoryRefusesEmpty},
      {"factory.long-identifier",
       "GetCppObject gives null for a 4096-byte identifier",
       {{"GetCppObject"}},
       &FactoryRefusesLong},
  };
  return checks;
}

}  // namespace quorbelix::validator
