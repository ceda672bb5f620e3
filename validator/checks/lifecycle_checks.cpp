#include "validator/checks/lifecycle_checks.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "validator/checks/check_toolkit.h"
#include "validator/recording_host.h"

namespace quorbelix::validator {
namespace {

using validator::HostObjectKind;
using validator::RecordedCall;
using validator::RecordingHost;

CheckResult LifecycleBalancesHostReferences(const CheckContext& context) {
  Session session(context);
  RecordingHost& recorder = session.NewHost();
  const std::int32_t before = recorder.References(HostObjectKind::kHost);
  session.InitializePlugin(recorder);
  const std::int32_t held = recorder.References(HostObjectKind::kHost) - before;
  session.UninitializePlugin();
  const std::int32_t after = recorder.References(HostObjectKind::kHost);
  Findings findings;
  if (after != before) {
    findings.Add("the host's count went from " + std::to_string(before) + " to " +
                 std::to_string(after) + " (" + std::to_string(held) +
                 " taken by InitializePlugin)");
  }
  // The count is balanced, but another object of the host may not be.
  const std::string imbalance = recorder.ReferenceImbalance();
  if (!imbalance.empty() && after == before) findings.Add(imbalance);
  return findings.Result("InitializePlugin took " + std::to_string(held) +
                         ", UninitializePlugin gave back as many");
}

CheckResult LifecycleStartAndStopCallNothing(const CheckContext& context) {
  const hosting::PluginExports& plugin = context.library.exports();
  Session session(context);
  RecordingHost& recorder = session.NewHost();
  int unused = 0;
  const std::pair<const char*, void*> arguments[] = {
      {"null", nullptr}, {"a marker", kUntouchedMarker}, {"a pointer to data", &unused}};
  Findings findings;
  auto callBoth = [&](const char* state) {
    recorder.ClearCalls();
    for (const auto& [name, argument] : arguments) {
      session.Note(std::string("ServiceStart(") + name + ")");
      plugin.ServiceStart(argument);
      session.Note(std::string("ServiceStop(") + name + ")");
      plugin.ServiceStop(argument);
    }
    for (const RecordedCall& call : recorder.Calls()) {
      findings.Add(std::string(state) + ", the plugin called " + validator::DescribeCall(call));
    }
  };
  callBoth("before InitializePlugin");
  session.InitializePlugin(recorder);
  callBoth("while initialized");
  session.UninitializePlugin();
  return findings.Result("no call on the host, before InitializePlugin or while initialized");
}

}  // namespace

const std::vector<Check>& LifecycleChecks() {
  static const std::vector<Check> checks = {
      {"lifecycle.host-references-balanced",
       "InitializePlugin then UninitializePlugin leave the host's count where it was",
       {{"InitializePlugin", "UninitializePlugin"}},
       &LifecycleBalancesHostReferences},
      {"lifecycle.start-stop-call-nothing",
       "ServiceStart and ServiceStop call nothing on the host",
       {{"ServiceStart", "ServiceStop", "InitializePlugin", "UninitializePlugin"}},
       &LifecycleStartAndStopCallNothing},
  };
  return checks;
}

}  // namespace quorbelix::validator
