#include "validator/checks/checks.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/allocation_watch.h"
#include "text_formats/utf8.h"
#include "validator/checks/check_toolkit.h"
#include "validator/checks/concurrency_checks.h"
#include "validator/checks/description_checks.h"
#include "validator/checks/export_checks.h"
#include "validator/checks/factory_checks.h"
#include "validator/checks/lifecycle_checks.h"
#include "validator/checks/object_checks.h"
#include "validator/checks/sort_checks.h"
#include "validator/contract.h"
#include "validator/interface_positions.h"
#include "validator/recording_host.h"

namespace quorbelix::validator {

using validator::HostObjectKind;
using validator::RecordedCall;
using validator::RecordingHost;

Declared LearnDeclared(const hosting::PluginLibrary& library) {
  auto kept = std::make_unique<RecordingHost>();
  RecordingHost& recorder = *kept;
  recorder.BeginDescription();
  library.exports().GetPluginInfo(recorder.pluginInfo());
  recorder.EndDescription();
  const validator::RecordedDescription description = recorder.Description();
  Declared declared{text_formats::Utf8FromUtf16(description.pluginId), {}, {}};
  for (const RecordedCall& call : recorder.Calls()) {
    if (call.object == HostObjectKind::kPluginInfo &&
        call.slot == validator::plugin_info_position::kAddService.slot) {
      declared.serviceIds.push_back(text_formats::Utf8FromUtf16(call.text));
    }
  }
  for (const validator::RecordedService& service : description.services) {
    if (service.interfaceName == validator::kSortInterfaceName ||
        text_formats::Utf8FromUtf16(service.id) == validator::kSortServiceId) {
      declared.sortServiceIds.push_back(text_formats::Utf8FromUtf16(service.id));
    }
  }
  RecordingHost::KeepForLateCalls(std::move(kept));
  return declared;
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kPass:
      return "pass";
    case Outcome::kWarning:
      return "warning";
    case Outcome::kFail:
      return "fail";
    case Outcome::kNotApplicable:
      return "not applicable";
  }
  return "?";
}

const std::vector<Check>& AllChecks() {
  static const std::vector<Check> all = [] {
    std::vector<Check> joined;
    // The object checks take objects as given, so they follow the factory's checks that it gives
    // them; the factory's refusals come after.
    for (const std::vector<Check>* group :
         {&ExportChecks(), &DescriptionChecks(), &LifecycleChecks(), &FactoryGivingChecks(),
          &ObjectChecks(), &FactoryRefusingChecks(), &SortChecks(), &ConcurrencyChecks()}) {
      joined.insert(joined.end(), group->begin(), group->end());
    }
    return joined;
  }();
  return all;
}

const Check* FindCheck(std::string_view name) {
  for (const Check& check : AllChecks()) {
    if (name == check.name) return &check;
  }
  return nullptr;
}

CheckResult RunCheck(const Check& check, const CheckContext& context) {
  const Needs& needs = check.needs;
  if (needs.measurement != nullptr && !needs.measurement->available()) {
    return NotApplicable(needs.measurement->unavailableWhy);
  }
  std::vector<const char*> exports = needs.exports;
  if (needs.services != Services::kNone) exports.insert(exports.begin(), "GetCppObject");
  const std::string missing = MissingExports(context.library, exports);
  if (!missing.empty()) return NotApplicable("needs the missing export(s) " + missing);
  if (needs.allocations) {
    std::string why;
    const std::vector<std::string> watched = WatchAllocations(context.library.handle(), &why);
    if (watched.empty()) return NotApplicable("the plugin's allocations cannot be seen: " + why);
    std::string names;
    for (const std::string& name : watched) names += (names.empty() ? "" : ", ") + name;
    context.trace("host: watching the plugin's imports of " + names);
  }
  if (needs.services == Services::kNone) return check.run(context);

  if (context.declared == nullptr) {
    return NotApplicable("the declared services are unknown: " + context.undescribedWhy);
  }
  const bool sortOnly = needs.services == Services::kSortService;
  const std::vector<std::string>& ids =
      sortOnly ? context.declared->sortServiceIds : context.declared->serviceIds;
  if (ids.empty()) {
    return NotApplicable(sortOnly ? "the plugin declares no service with the interface ISortService"
                                  : "the plugin declares no service");
  }
  CheckContext forServices = context;
  forServices.services = &ids;
  return check.run(forServices);
}

}  // namespace quorbelix::validator
