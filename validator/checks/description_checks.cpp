#include "validator/checks/description_checks.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "validator/checks/check_toolkit.h"
#include "validator/interface_positions.h"
#include "validator/recording_host.h"

namespace quorbelix::validator {
namespace {

using validator::HostObjectKind;
using validator::RecordedCall;
using validator::RecordingHost;

std::u16string ReadText(const QuorbelixChar* text, std::size_t limit) {
  std::u16string copy;
  for (; copy.size() < limit && *text != 0; ++text) copy += static_cast<char16_t>(*text);
  return copy;
}

// Overwrites a stretch of the stack below the caller, so that a text the plugin left on its own
// stack no longer reads the same. Called through a volatile pointer so that it is not inlined.
void OverwriteStack() {
  volatile unsigned char area[32768];
  for (std::size_t index = 0; index < sizeof area; ++index) area[index] = 0xA5;
}
void (*volatile overwriteStack)() = &OverwriteStack;

// How long description.texts waits, after its descriptions, for a call on a record the plugin
// kept: far longer than a thread of the plugin's takes to make one straight after the call, on a
// busy machine too.
constexpr std::chrono::milliseconds kLateCallWait{200};

// Runs `inspect(session, recorder)` once the plugin has described itself to a new recording host.
template <typename Inspect>
CheckResult AfterDescription(const CheckContext& context, Inspect&& inspect) {
  Session session(context);
  RecordingHost& recorder = session.NewHost();
  session.GetPluginInfo(recorder);
  return inspect(session, recorder);
}

CheckResult DescriptionTexts(const CheckContext& context) {
  // Described from this frame, so that the plugin's lies below it, where the stack's overwriting
  // from this frame reaches, whatever room this frame's own locals take.
  Session session(context);
  RecordingHost& recorder = session.NewHost();
  session.GetPluginInfo(recorder);
  const std::vector<RecordedCall> calls = recorder.Calls();
  int texts = 0;
  std::vector<std::string> problems(calls.size());
  // Texts must outlive the call: a stack that has moved on, and then another description, must
  // leave them as they were. Each is read again straight after the stack is overwritten, before
  // the plugin runs again and might write the same bytes back.
  const auto readAgain = [&] {
    for (std::size_t index = 0; index < calls.size(); ++index) {
      const RecordedCall& call = calls[index];
      if (!call.hasText || call.textPointer == nullptr || !call.textTerminated) continue;
      const std::u16string now = ReadText(call.textPointer, call.text.size() + 1);
      if (now != call.text && problems[index].empty()) {
        problems[index] = "was given " + Quoted(call.text) + ", which later read " + Quoted(now);
      }
    }
  };
  overwriteStack();
  readAgain();
  RecordingHost& second = session.NewHost();
  session.GetPluginInfo(second);
  overwriteStack();
  readAgain();
  // A record kept and called later (from a thread of the plugin's, say) shows only if the check
  // is still there when the call comes.
  std::this_thread::sleep_for(kLateCallWait);
  Findings findings;
  for (std::size_t index = 0; index < calls.size(); ++index) {
    const RecordedCall& call = calls[index];
    if (!call.hasText) continue;
    ++texts;
    const std::string where = validator::HostObjectName(call.object) + std::string("[") +
                              std::to_string(call.slot) + "] " + call.operation;
    if (call.textPointer == nullptr) {
      findings.Add(where + " was given a null text");
    } else if (!call.textTerminated) {
      findings.Add(where + " was given a text with no terminator within " +
                   std::to_string(validator::kLongestText) + " code units");
    } else if (!problems[index].empty()) {
      findings.Add(where + " " + problems[index]);
    }
  }
  std::vector<std::string> late;
  for (const RecordingHost* host : {&recorder, &second}) {
    for (RecordedCall call : host->LateCalls()) {
      const bool afterReturn = call.lending == validator::Lending::kAfterReturn;
      call.lending = validator::Lending::kWithin;  // said in words here
      const std::string line =
          validator::DescribeCall(call) +
          (afterReturn ? " came after the GetPluginInfo that lent the record had returned"
                       : " came on another thread than the GetPluginInfo that lent the record");
      if (std::find(late.begin(), late.end(), line) == late.end()) late.push_back(line);
    }
  }
  for (const std::string& line : late) findings.Add(line);
  if (texts == 0) return Fail("GetPluginInfo passed no text at all");
  return findings.Result(std::to_string(texts) +
                         " texts, each non-null, terminated and unchanged after the call");
}

CheckResult DescriptionReleasesServiceRecords(const CheckContext& context) {
  return AfterDescription(context, [&](Session&, RecordingHost& recorder) {
    int records = 0;
    for (const RecordedCall& call : recorder.Calls()) {
      if (call.object == HostObjectKind::kPluginInfo &&
          call.slot == validator::plugin_info_position::kAddService.slot && call.record >= 0)
        ++records;
    }
    if (records == 0) return NotApplicable("the plugin took no service record from AddService");
    Findings findings;
    for (int record = 0; record < records; ++record) {
      // AddService hands the record over with one reference.
      const std::int32_t held = recorder.References(HostObjectKind::kServiceInfo, record);
      if (held > 0) {
        findings.Add("IServiceInfo #" + std::to_string(record) + " still holds " +
                     std::to_string(held) + " reference(s) after GetPluginInfo returned");
      } else if (held < 0) {
        findings.Add("IServiceInfo #" + std::to_string(record) + " was released " +
                     std::to_string(-held) + " time(s) more than it was held");
      }
    }
    return findings.Result(std::to_string(records) + " record(s), each released exactly once");
  });
}

CheckResult DescriptionUsesListedPositionsOnly(const CheckContext& context) {
  // A call at an unlisted position does not come back: the recording host reports it and stops
  // the process, and the runner turns that into this check's failure.
  return AfterDescription(context, [&](Session&, RecordingHost& recorder) {
    return Pass(std::to_string(recorder.Calls().size()) + " calls, all at listed positions");
  });
}

// A call as the sequence compares it: records are numbered from the first of each description.
std::string Comparable(const RecordedCall& call, int firstRecord) {
  RecordedCall renumbered = call;
  if (renumbered.record >= 0) renumbered.record -= firstRecord;
  return validator::DescribeCall(renumbered);
}

CheckResult DescriptionRepeats(const CheckContext& context) {
  return AfterDescription(context, [&](Session& session, RecordingHost& recorder) {
    const std::vector<RecordedCall> first = recorder.Calls();
    int recordsOfFirst = 0;
    for (const RecordedCall& call : first) {
      if (call.object == HostObjectKind::kPluginInfo &&
          call.slot == validator::plugin_info_position::kAddService.slot && call.record >= 0) {
        ++recordsOfFirst;
      }
    }
    recorder.ClearCalls();
    session.GetPluginInfo(recorder);
    const std::vector<RecordedCall> second = recorder.Calls();
    for (std::size_t index = 0; index < first.size() || index < second.size(); ++index) {
      const std::string before = index < first.size() ? Comparable(first[index], 0) : "nothing";
      const std::string after =
          index < second.size() ? Comparable(second[index], recordsOfFirst) : "nothing";
      if (before != after) {
        return Fail("call " + std::to_string(index + 1) + " was " + before +
                    " the first time and " + after + " the second");
      }
    }
    return Pass("the same " + std::to_string(first.size()) + " calls both times");
  });
}

CheckResult DescriptionWithoutServiceRecord(const CheckContext& context) {
  Session session(context);
  validator::HostBehaviour behaviour;
  behaviour.givesServiceRecord = false;
  RecordingHost& recorder = session.NewHost(behaviour);
  // A plugin that calls through the null slot faults; the runner reports that.
  session.GetPluginInfo(recorder);
  return Pass("GetPluginInfo returned after " + std::to_string(recorder.Calls().size()) +
              " calls, none through the null slot");
}

}  // namespace

const std::vector<Check>& DescriptionChecks() {
  static const std::vector<Check> checks = {
      {"description.texts",
       "GetPluginInfo passes texts that are non-null, terminated and stable after the call, "
       "and makes no call on a record once it has returned",
       {{"GetPluginInfo"}},
       &DescriptionTexts},
      {"description.service-records-released",
       "each service record taken from AddService is released exactly once",
       {{"GetPluginInfo"}},
       &DescriptionReleasesServiceRecords},
      {"description.listed-positions-only",
       "GetPluginInfo calls operations only at positions the contract lists",
       {{"GetPluginInfo"}},
       &DescriptionUsesListedPositionsOnly},
      {"description.repeatable",
       "a second GetPluginInfo makes the same calls",
       {{"GetPluginInfo"}},
       &DescriptionRepeats},
      {"description.add-service-null",
       "GetPluginInfo, when AddService leaves its slot null, returns without calling through it",
       {{"GetPluginInfo"}},
       &DescriptionWithoutServiceRecord},
  };
  return checks;
}

}  // namespace quorbelix::validator
