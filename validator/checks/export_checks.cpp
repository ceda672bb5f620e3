#include "validator/checks/export_checks.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosting/export_spelling.h"
#include "platform/dynamic_library.h"
#include "validator/checks/check_toolkit.h"
#include "validator/recording_host.h"
#include "validator/stack_balance.h"

namespace quorbelix::validator {
namespace {

using validator::RecordingHost;

const std::vector<const char*> kExports = {"InitializePlugin", "UninitializePlugin",
                                           "ServiceStart",     "ServiceStop",
                                           "GetPluginInfo",    "GetCppObject"};

CheckResult ExportsResolve(const CheckContext& context) {
  const std::vector<std::string> missing = MissingExportNames(context.library, kExports);
  if (!missing.empty()) return Fail("not exported: " + context.library.DescribeMissing(missing));
  const std::string beside = hosting::SpellingsBesideNote({kExports.begin(), kExports.end()},
                                                          ExportedNames(context.library.handle()));
  return WithWarnings(Pass("all six found by name"), beside);
}

// The findings of a check that measures every export begin with the missing ones, named once;
// MeasureEachExport passes them by.
Findings NamingMissingExports(const CheckContext& context) {
  Findings findings;
  const std::string missing = MissingExports(context.library, kExports);
  if (!missing.empty()) findings.Add("not exported: " + missing);
  return findings;
}

// Calls each of the six exports, with an argument it accepts and in an order the contract allows,
// through the measuring thunk with the stack at `offset` modulo 16, and hands `inspect` what each
// call measured. Calls GetCppObject with each declared identifier too, and frees those objects.
template <typename Inspect>
void MeasureEachExport(const CheckContext& context, std::uint32_t offset, Inspect inspect) {
  Session session(context);
  RecordingHost& recorder = session.NewHost();
  const std::string undeclared = kUnknownInterfaceText;
  std::vector<std::pair<const char*, const void*>> calls = {
      {"InitializePlugin", recorder.host()},
      {"UninitializePlugin", nullptr},
      {"ServiceStart", nullptr},
      {"ServiceStop", nullptr},
      {"GetPluginInfo", recorder.pluginInfo()},
      {"GetCppObject", undeclared.c_str()}};
  if (context.declared != nullptr) {
    for (const std::string& id : context.declared->serviceIds)
      calls.emplace_back("GetCppObject", id.c_str());
  }
  const std::string at = offset == 0 ? "" : " at " + std::to_string(offset) + " mod 16";
  for (const auto& [name, argument] : calls) {
    void* const function = context.library.Find(name);
    if (function == nullptr) continue;
    session.Note(std::string(name) + " through the measuring call" + at);
    const validator::MeasuredCall call =
        *validator::CallMeasured(function, {reinterpret_cast<std::uintptr_t>(argument)}, offset);
    inspect(std::string(name) + at, call);
    void* const object = reinterpret_cast<void*>(call.result);
    if (std::string_view(name) == "GetCppObject" && argument != undeclared.c_str() &&
        object != nullptr) {
      session.Dispose(object);
    }
  }
}

CheckResult ExportsCleanUpTheirArgument(const CheckContext& context) {
  Findings findings = NamingMissingExports(context);
  MeasureEachExport(context, 0, [&](const std::string& name, const validator::MeasuredCall& call) {
    const std::ptrdiff_t shift = call.stackShift;
    if (shift != 0) {
      findings.Add(name + " left the stack pointer " + std::to_string(shift < 0 ? -shift : shift) +
                   " bytes " +
                   (shift < 0 ? "low (the caller was left to clean up: __cdecl?)" : "high"));
    }
  });
  return findings.Result("each of the six cleans up its one argument");
}

CheckResult ExportsKeepCalleeSavedRegisters(const CheckContext& context) {
  Findings findings = NamingMissingExports(context);
  MeasureEachExport(context, 0, [&](const std::string& name, const validator::MeasuredCall& call) {
    if (!call.clobbered.empty()) findings.Add(name + " changed " + call.clobbered);
  });
  return findings.Result(std::string("each of the six gives back ") +
                         validator::CalleeSavedRegisterNames() + " as it found them");
}

CheckResult ExportsWorkOnUnalignedStack(const CheckContext& context) {
  const Findings findings = NamingMissingExports(context);
  // A function that assumes more alignment than it is given faults here; the runner reports it.
  for (std::uint32_t offset : {4u, 8u, 12u}) {
    MeasureEachExport(context, offset, [](const std::string&, const validator::MeasuredCall&) {});
  }
  return findings.Result("each of the six ran with the stack at 4, 8 and 12 mod 16");
}

}  // namespace

const std::vector<Check>& ExportChecks() {
  static const std::vector<Check> checks = {
      {"exports.resolve", "the six exports are found by name", {}, &ExportsResolve},
      {"exports.callee-cleanup",
       "each export cleans up its own argument (32-bit Windows, __stdcall)",
       {{}, Services::kNone, &kStackCleanupMeasured},
       &ExportsCleanUpTheirArgument},
      {"exports.callee-saved-registers",
       "each export gives back the callee-saved registers as it found them (EBX, ESI, EDI, EBP; "
       "RBX, RBP, R12 to R15 on x86-64)",
       {{}, Services::kNone, &kCalleeSavedRegistersMeasured},
       &ExportsKeepCalleeSavedRegisters},
      {"exports.unaligned-stack",
       "each export works with the stack at 4, 8 and 12 mod 16 (32-bit Windows)",
       {{}, Services::kNone, &kUnalignedStackMeasured},
       &ExportsWorkOnUnalignedStack},
  };
  return checks;
}

}  // namespace quorbelix::validator
