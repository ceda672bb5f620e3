/*
 * Exercises a plugin library through its six exports and judges it by what the calls return and
 * what a recording host saw. LearnDeclared first finds out which services the plugin declares; the
 * checks on the factory and its objects then work from that list, handed to them in the context.
 * Each check opens its own session with the host objects it needs, gathers problems and answers
 * pass, fail or not applicable. Some faults cannot be seen from inside, because the process stops
 * or crashes, and are left to the runner. AllChecks joins these checks with the sort checks into
 * one table, which FindCheck searches by name.
 */
#include "plugin_host/checks.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include "host/contract.h"
#include "host/identifier.h"
#include "host/interface_positions.h"
#include "host/recording_host.h"
#include "host/stack_balance.h"
#include "host/unknown_object.h"
#include "host/utf8.h"
#include "plugin_host/check_toolkit.h"
#include "plugin_host/sort_checks.h"

namespace quorbelix::plugin_host {
namespace {

using host::HostObjectKind;
using host::RecordedCall;
using host::RecordingHost;

// Serves as an identifier the factory must turn away: in the measured calls, among the undeclared
// identifiers, and as the start of the long one when nothing is declared.
constexpr char kUnknownInterfaceText[] = "{00000000-0000-0000-C000-000000000046}";
// An identifier no plugin of the contract has a reason to know.
constexpr host::BinaryIdentifier kUnrelatedInterfaceId = {
    0x40, 0xFC, 0x29, 0x6B, 0x47, 0xCA, 0x67, 0x10, 0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA};
// The description and name of the long-identifier check in the table below spell out this number,
// so change the two together.
constexpr std::size_t kLongIdentifierLength = 4096;

// An identifier as ParseBracedIdentifier reads it: byte by byte, so that anything beyond ASCII,
// which cannot be a hexadecimal digit, stays so.
std::u16string ByteWise(const std::string& text) {
  // Each char is widened by itself. Where char is signed, a byte such as 0xC3 becomes 0xFFC3,
  // which is no more a hexadecimal digit than 0x00C3 is.
  return std::u16string(text.begin(), text.end());
}

std::u16string ReadText(const WideChar* text, std::size_t limit) {
  std::u16string copy;
  // The limit is tested before the character is read, so at most `limit` units are touched even if
  // the terminator has since been overwritten.
  for (; copy.size() < limit && *text != 0; ++text) copy += static_cast<char16_t>(*text);
  return copy;
}

// Overwrites a stretch of the stack below the caller, so that a text the plugin left on its own
// stack no longer reads the same. Called through a volatile pointer so that it is not inlined.
void OverwriteStack() {
  // Volatile, so that the writes are kept although nothing ever reads the array.
  volatile unsigned char area[32768];
  for (std::size_t index = 0; index < sizeof area; ++index) area[index] = 0xA5;
}
void (*volatile overwriteStack)() = &OverwriteStack;

// ---- the exports ----------------------------------------------------------------------------

constexpr const char* kExportNames[] = {"InitializePlugin", "UninitializePlugin", "ServiceStart",
                                        "ServiceStop",      "GetPluginInfo",      "GetCppObject"};

CheckResult ExportsResolve(const CheckContext& context) {
  std::string missing;
  // Collects all the missing names before failing, so that one run shows the full list.
  for (const char* name : kExportNames) {
    if (context.library.Find(name) != nullptr) continue;
    if (!missing.empty()) missing += ", ";
    missing += name;
  }
  if (!missing.empty()) return Fail("not exported: " + missing);
  return Pass("all six found by name");
}

// Calls each of the six exports, with an argument it accepts and in an order the contract allows,
// through the measuring thunk with the stack at `offset` modulo 16, and hands `inspect` what each
// call measured. Calls GetCppObject with each declared identifier too, and frees those objects.
template <typename Inspect>
void MeasureEachExport(const CheckContext& context, std::uint32_t offset, Findings& findings,
                       Inspect inspect) {
  Session session(context);
  RecordingHost& recorder = session.NewHost();
  const std::string undeclared = kUnknownInterfaceText;
  // Kept as a list of name and raw pointer, since the measured call takes a bare address and a
  // bare argument. The pointers into `undeclared` and the declared identifiers stay valid because
  // those strings are not changed while the list is in use. InitializePlugin is followed at once
  // by UninitializePlugin, so the later calls run on a plugin that is not initialized.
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
  // Empty for an aligned stack; an offset of 4 makes the name read "ServiceStart at 4 mod 16".
  const std::string at = offset == 0 ? "" : " at " + std::to_string(offset) + " mod 16";
  for (const auto& [name, argument] : calls) {
    // Looked up by name again rather than taken from the typed exports, because the measured call
    // wants a plain address. A missing export is a finding, and the other exports are still
    // measured.
    void* const function = context.library.Find(name);
    if (function == nullptr) {
      findings.Add(std::string(name) + " is not exported");
      continue;
    }
    // Noted before the call, so that the note is already there if the call never returns.
    session.Note(std::string(name) + " through the measuring call" + at);
    // The result is dereferenced directly, which relies on the callers: each asks first whether
    // the system can be measured and answers not applicable if it cannot.
    const host::MeasuredCall call =
        *host::CallMeasured(function, {reinterpret_cast<std::uintptr_t>(argument)}, offset);
    inspect(std::string(name) + at, call);
    void* const object = reinterpret_cast<void*>(call.result);
    // Only GetCppObject returns an object, so for the other exports the result is not taken for a
    // pointer to one. The undeclared identifier is told apart by its address, not its text; an
    // object given for it would be of unknown kind and is left alone.
    if (std::string_view(name) == "GetCppObject" && argument != undeclared.c_str() &&
        object != nullptr) {
      session.Dispose(object);
    }
  }
}

CheckResult ExportsCleanUpTheirArgument(const CheckContext& context) {
  if (!host::StackCleanupIsMeasured()) {
    return NotApplicable(
        "on this system the component convention is the C convention, where the caller cleans up");
  }
  Findings findings;
  MeasureEachExport(
      context, 0, findings, [&](const std::string& name, const host::MeasuredCall& call) {
        // The difference in bytes that the call left in the stack pointer, 0 when the export
        // removed exactly its argument. A shift of -4 is reported as "4 bytes low", the sign of an
        // argument still on the stack, and 4 as "4 bytes high".
        const std::ptrdiff_t shift = call.stackShift;
        if (shift != 0) {
          findings.Add(name + " left the stack pointer " +
                       std::to_string(shift < 0 ? -shift : shift) + " bytes " +
                       (shift < 0 ? "low (the caller was left to clean up: __cdecl?)" : "high"));
        }
      });
  return findings.Result("each of the six cleans up its one argument");
}

CheckResult ExportsKeepCalleeSavedRegisters(const CheckContext& context) {
  if (!host::CalleeSavedRegistersAreMeasured()) {
    return NotApplicable(
        "measured on 32-bit x86 and x86-64 only, where the thunk that sets and reads the "
        "registers around a call is built");
  }
  Findings findings;
  MeasureEachExport(context, 0, findings,
                    [&](const std::string& name, const host::MeasuredCall& call) {
                      // An empty text means that no register changed; otherwise it goes into the
                      // finding as it is.
                      if (!call.clobbered.empty())
                        findings.Add(name + " changed " + call.clobbered);
                    });
  return findings.Result(std::string("each of the six gives back ") +
                         host::CalleeSavedRegisterNames() + " as it found them");
}

CheckResult ExportsWorkOnUnalignedStack(const CheckContext& context) {
  if (!host::StackCleanupIsMeasured()) {
    return NotApplicable(
        "on this system every caller keeps the stack 16-byte aligned; a 32-bit Windows host "
        "keeps it to 4 bytes only");
  }
  Findings findings;
  // A function that assumes more alignment than it is given faults here; the runner reports it.
  for (std::uint32_t offset : {4u, 8u, 12u}) {
    // Nothing is inspected, since coming back from the call is the whole test. Findings can
    // therefore only hold exports that are missing.
    MeasureEachExport(context, offset, findings,
                      [](const std::string&, const host::MeasuredCall&) {});
  }
  return findings.Result("each of the six ran with the stack at 4, 8 and 12 mod 16");
}

// ---- the self-description -------------------------------------------------------------------

// Runs `inspect(session, recorder)` once the plugin has described itself to a new recording host;
// a plugin without GetPluginInfo cannot be described, and that is the check's result.
template <typename Inspect>
CheckResult AfterDescription(const CheckContext& context, Inspect&& inspect) {
  // Asked before anything is called, because the description goes through this export's pointer,
  // which is null when the library lacks it.
  if (auto missing =
          NeedExports({{"GetPluginInfo", context.library.exports().GetPluginInfo != nullptr}})) {
    return *missing;
  }
  // The session and the recorder live until `inspect` has returned, so the check may use both by
  // reference and may describe the plugin again.
  Session session(context);
  RecordingHost& recorder = session.NewHost();
  session.GetPluginInfo(recorder);
  return inspect(session, recorder);
}

CheckResult DescriptionTexts(const CheckContext& context) {
  return AfterDescription(context, [&](Session& session, RecordingHost& recorder) {
    // A copy of the calls of the first description. It holds the text as read during each call and
    // the plugin's own pointer, and comparing the two later is what the check rests on.
    const std::vector<RecordedCall> calls = recorder.Calls();
    int texts = 0;
    // One entry per call, at the same index, holding the first change seen. It is filled by the
    // two readings and turned into findings only at the end, so that the findings come in call
    // order.
    std::vector<std::string> problems(calls.size());
    // Texts must outlive the call: a stack that has moved on, and then another description, must
    // leave them as they were. Each is read again straight after the stack is overwritten, before
    // the plugin runs again and might write the same bytes back.
    auto readAgain = [&] {
      overwriteStack();
      for (std::size_t index = 0; index < calls.size(); ++index) {
        const RecordedCall& call = calls[index];
        // Null and unterminated texts cannot be read again. They are passed over here and reported
        // in the last loop.
        if (!call.hasText || call.textPointer == nullptr || !call.textTerminated) continue;
        // Reads one unit more than was recorded, to notice a text that has grown. If "abc" has
        // lost its terminator, a limit of 3 would still give "abc", while a limit of 4 gives a
        // fourth unit and the comparison fails.
        const std::u16string now = ReadText(call.textPointer, call.text.size() + 1);
        // A problem found by the first reading is kept, so the second reading does not replace it
        // with a later state of the same memory.
        if (now != call.text && problems[index].empty()) {
          problems[index] = "was given " + Quoted(call.text) + ", which later read " + Quoted(now);
        }
      }
    };
    readAgain();
    // Describes the plugin to another host, so that a buffer which the plugin fills anew for each
    // description shows up as a changed text in the second reading.
    session.GetPluginInfo(session.NewHost());
    readAgain();
    Findings findings;
    for (std::size_t index = 0; index < calls.size(); ++index) {
      const RecordedCall& call = calls[index];
      if (!call.hasText) continue;
      // Counts null and unterminated texts too, so that a plugin which passed only bad texts gets
      // those findings and not the message that it passed none.
      ++texts;
      const std::string where = host::HostObjectName(call.object) + std::string("[") +
                                std::to_string(call.slot) + "] " + call.operation;
      if (call.textPointer == nullptr) {
        findings.Add(where + " was given a null text");
      } else if (!call.textTerminated) {
        findings.Add(where + " was given a text with no terminator within " +
                     std::to_string(host::kLongestText) + " code units");
      } else if (!problems[index].empty()) {
        findings.Add(where + " " + problems[index]);
      }
    }
    // Without this, a plugin that passed no text would have no findings and would pass with "0
    // texts".
    if (texts == 0) return Fail("GetPluginInfo passed no text at all");
    return findings.Result(std::to_string(texts) +
                           " texts, each non-null, terminated and unchanged after the call");
  });
}

CheckResult DescriptionReleasesServiceRecords(const CheckContext& context) {
  return AfterDescription(context, [&](Session&, RecordingHost& recorder) {
    // Counts the AddService calls that handed out a record; a negative record number marks a call
    // without one. The loop below uses the count as the range of record numbers, from 0 up.
    int records = 0;
    for (const RecordedCall& call : recorder.Calls()) {
      if (call.object == HostObjectKind::kPluginInfo &&
          call.slot == host::plugin_info_position::kAddService.slot && call.record >= 0)
        ++records;
    }
    // With no record there is nothing to balance, so this is neither a pass nor a failure.
    if (records == 0) return NotApplicable("the plugin took no service record from AddService");
    Findings findings;
    for (int record = 0; record < records; ++record) {
      // AddService hands the record over with one reference.
      const std::int32_t held = recorder.References(HostObjectKind::kServiceInfo, record);
      // The count is signed so that too many releases show as well: 1 means the plugin kept the
      // record, 0 that it is balanced, and -1 that it was released once too often.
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
  // Record numbers run on from one description to the next on the same host. If the first took
  // records 0 and 1, the second takes 2 and 3, and subtracting 2 makes the calls comparable.
  // Negative numbers mean no record and stay as they are.
  if (renumbered.record >= 0) renumbered.record -= firstRecord;
  return host::DescribeCall(renumbered);
}

CheckResult DescriptionRepeats(const CheckContext& context) {
  return AfterDescription(context, [&](Session& session, RecordingHost& recorder) {
    // Copied before ClearCalls empties the recorder, which is used again for the second
    // description.
    const std::vector<RecordedCall> first = recorder.Calls();
    int recordsOfFirst = 0;
    for (const RecordedCall& call : first) {
      if (call.object == HostObjectKind::kPluginInfo &&
          call.slot == host::plugin_info_position::kAddService.slot && call.record >= 0) {
        ++recordsOfFirst;
      }
    }
    recorder.ClearCalls();
    session.GetPluginInfo(recorder);
    const std::vector<RecordedCall> second = recorder.Calls();
    // Runs to the end of the longer list, so that a call made only once is compared with "nothing"
    // and reported. With 5 calls and then 4, the fifth call is the difference. The first
    // difference ends the check, since later calls may differ only because the sequence has
    // shifted.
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
  // Does by hand what AfterDescription does, because that function describes the plugin to a host
  // with the default behaviour, while this check needs a host that gives no service record.
  if (auto missing =
          NeedExports({{"GetPluginInfo", context.library.exports().GetPluginInfo != nullptr}})) {
    return *missing;
  }
  Session session(context);
  host::HostBehaviour behaviour;
  behaviour.givesServiceRecord = false;
  RecordingHost& recorder = session.NewHost(behaviour);
  // A plugin that calls through the null slot faults; the runner reports that.
  session.GetPluginInfo(recorder);
  return Pass("GetPluginInfo returned after " + std::to_string(recorder.Calls().size()) +
              " calls, none through the null slot");
}

// ---- initialisation -------------------------------------------------------------------------

CheckResult LifecycleBalancesHostReferences(const CheckContext& context) {
  const host::PluginExports& plugin = context.library.exports();
  if (auto missing = NeedExports({{"InitializePlugin", plugin.InitializePlugin != nullptr},
                                  {"UninitializePlugin", plugin.UninitializePlugin != nullptr}})) {
    return *missing;
  }
  Session session(context);
  RecordingHost& recorder = session.NewHost();
  // The host's count is compared with this starting value and not with a fixed number. If it
  // starts at 1 and InitializePlugin raises it to 2, `held` is 1, and the count must be back at 1
  // after UninitializePlugin.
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
  // The count is balanced, but another object of the host may not be (one line per object).
  std::string imbalance = recorder.ReferenceImbalance();
  // Left out when the host's own count is already off, so that one mistake is not reported twice.
  if (!imbalance.empty() && after == before) {
    while (!imbalance.empty() && imbalance.back() == '\n') imbalance.pop_back();
    // The trailing line ends are gone by now; those between objects become semicolons, which keeps
    // the finding on one line.
    std::replace(imbalance.begin(), imbalance.end(), '\n', ';');
    findings.Add(imbalance);
  }
  return findings.Result("InitializePlugin took " + std::to_string(held) +
                         ", UninitializePlugin gave back as many");
}

CheckResult LifecycleStartAndStopCallNothing(const CheckContext& context) {
  const host::PluginExports& plugin = context.library.exports();
  // All four exports are needed, since the two calls are tried both before and after
  // InitializePlugin.
  if (auto missing = NeedExports({{"ServiceStart", plugin.ServiceStart != nullptr},
                                  {"ServiceStop", plugin.ServiceStop != nullptr},
                                  {"InitializePlugin", plugin.InitializePlugin != nullptr},
                                  {"UninitializePlugin", plugin.UninitializePlugin != nullptr}})) {
    return *missing;
  }
  Session session(context);
  RecordingHost& recorder = session.NewHost();
  int unused = 0;
  // Three kinds of argument, since the check expects the same silence whatever the plugin is
  // given. The address of `unused` stands for a pointer to real data.
  const std::pair<const char*, void*> arguments[] = {
      {"null", nullptr}, {"a marker", kUntouchedMarker}, {"a pointer to data", &unused}};
  Findings findings;
  auto callBoth = [&](const char* state) {
    // Clears what was recorded so far. In the second round this drops the calls that
    // InitializePlugin made, which are allowed and must not be blamed on ServiceStart or
    // ServiceStop.
    recorder.ClearCalls();
    for (const auto& [name, argument] : arguments) {
      // These two exports are called directly and not through the session, so each call is noted
      // by hand.
      session.Note(std::string("ServiceStart(") + name + ")");
      plugin.ServiceStart(argument);
      session.Note(std::string("ServiceStop(") + name + ")");
      plugin.ServiceStop(argument);
    }
    for (const RecordedCall& call : recorder.Calls()) {
      // The calls are read after all three arguments have been tried, so a finding names the state
      // of the plugin but not the argument.
      findings.Add(std::string(state) + ", the plugin called " + host::DescribeCall(call));
    }
  };
  callBoth("before InitializePlugin");
  session.InitializePlugin(recorder);
  callBoth("while initialized");
  // Pairs with the InitializePlugin above, so that the plugin is not left initialized when the
  // check ends.
  session.UninitializePlugin();
  return findings.Result("no call on the host, before InitializePlugin or while initialized");
}

// ---- the factory and its objects ------------------------------------------------------------

CheckResult FactoryGivesDeclaredObjects(const CheckContext& context) {
  return ForEachDeclaredService(context, [](Session& session, const std::string& id) {
    void* const object = session.GetCppObject(id);
    if (object == nullptr) return std::string("GetCppObject gave null");
    session.Dispose(object);
    // An empty text means that this service has no problem; the other checks that go through the
    // declared services answer in the same way.
    return std::string();
  });
}

CheckResult FactoryGivesDistinctObjects(const CheckContext& context) {
  return ForEachDeclaredService(context, [](Session& session, const std::string& id) {
    void* const first = session.GetCppObject(id);
    // Asked for while the first object is still alive. Were the first freed before this, the
    // allocator could give its address out again and a correct factory would seem to repeat
    // itself.
    void* const second = session.GetCppObject(id);
    std::string problem;
    if (first == nullptr || second == nullptr) {
      problem = "GetCppObject gave null";
    } else if (first == second) {
      problem = "two calls gave the same object";
    }
    if (first != nullptr) session.Dispose(first);
    // If both calls gave the same object it has just been disposed of, and a second time would use
    // it after it was freed.
    if (second != nullptr && second != first) session.Dispose(second);
    return problem;
  });
}

CheckResult ObjectCountsReferences(const CheckContext& context) {
  return ForEachDeclaredService(context, [](Session& session, const std::string& id) {
    void* const object = session.GetCppObject(id);
    if (object == nullptr) return std::string("GetCppObject gave null");
    // A new object has count 0: AddRef answers 1, and the Release that answers 0 frees it.
    const std::pair<bool, std::uint32_t> steps[] = {{true, 1}, {true, 2}, {false, 1}, {false, 0}};
    std::string seen;
    bool asExpected = true;
    for (const auto& [addRef, expected] : steps) {
      const std::uint32_t count = addRef ? session.AddRef(object) : session.Release(object);
      // Keeps the answers up to and including the first wrong one. An object that starts at 1
      // answers 2 to the first AddRef, and the message then reads "counted AddRef 2".
      seen += std::string(seen.empty() ? "" : ", ") + (addRef ? "AddRef " : "Release ") +
              std::to_string(count);
      asExpected &= count == expected;
      // A count that is already off cannot be trusted to end at 0; stop before freeing twice.
      if (!asExpected) break;
    }
    if (!asExpected)
      return "counted " + seen + " where AddRef 1, AddRef 2, Release 1, Release 0 was due";
    return std::string();
  });
}

// Releases an object whose last AddRef answered `count` until Release answers 0; stops should the
// count go up instead.
void ReleaseAll(Session& session, void* object, std::uint32_t count) {
  // A count of 3 takes three calls, answering 2, 1 and 0; a count of 0 takes none. Going on only
  // while the answers fall means the loop ends for any object, and an answer that merely stays the
  // same stops it too.
  for (std::uint32_t last = count; last > 0;) {
    const std::uint32_t now = session.Release(object);
    if (now >= last) return;
    last = now;
  }
}

CheckResult ObjectAnswersDeclaredInterface(const CheckContext& context) {
  return ForEachDeclaredService(context, [](Session& session, const std::string& id) {
    // The declared identifier is used as the interface identifier as well, so its text must parse
    // into the sixteen bytes that QueryInterface takes.
    const std::optional<host::BinaryIdentifier> iid = host::ParseBracedIdentifier(ByteWise(id));
    if (!iid) return std::string("the identifier is not a braced GUID text");
    // The query takes no reference: the AddRef after it answers what a new object's first AddRef
    // answers. That is measured first, on an object released before the query, so that a count
    // which is off from the start is left to the reference count check.
    void* const unqueried = session.GetCppObject(id);
    if (unqueried == nullptr) return std::string("GetCppObject gave null");
    const std::uint32_t firstAddRef = session.AddRef(unqueried);
    ReleaseAll(session, unqueried, firstAddRef);

    void* const object = session.GetCppObject(id);
    if (object == nullptr) return std::string("GetCppObject gave null");
    // The marker is neither null nor an object, so a slot that was never written can be told from
    // one that received a wrong pointer.
    void* out = kUntouchedMarker;
    const std::int32_t result = session.QueryInterface(object, *iid, &out);
    std::string problem;
    if (result != host::kOk) {
      problem = "QueryInterface answered " + Hex(static_cast<std::uint32_t>(result)) +
                " where S_OK was due";
    } else if (out != object) {
      problem = out == kUntouchedMarker ? "QueryInterface answered S_OK but left its out slot"
                                        : "QueryInterface gave a pointer other than the object";
    }
    // Done even when the query has failed, because ReleaseAll needs a current count to begin from.
    // For an object that counts from 0, `firstAddRef` is 1; an answer of 1 here means the query
    // took nothing, and 2 that it took a reference.
    const std::uint32_t afterQuery = session.AddRef(object);
    // An earlier problem is kept, since a wrong result or pointer says more than the count that
    // follows from it.
    if (afterQuery != firstAddRef && problem.empty()) {
      problem = "QueryInterface took a reference: the AddRef after it answered " +
                std::to_string(afterQuery) + " where a new object's first AddRef answers " +
                std::to_string(firstAddRef);
    }
    // Starts from the count just answered, so a reference that the query took is given back as
    // well: from 2, Release answers 1 and then 0.
    ReleaseAll(session, object, afterQuery);
    return problem;
  });
}

CheckResult ObjectRefusesUnrelatedInterfaces(const CheckContext& context) {
  return ForEachDeclaredService(context, [](Session& session, const std::string& id) {
    void* const object = session.GetCppObject(id);
    if (object == nullptr) return std::string("GetCppObject gave null");
    // The contract's identifier is copied into this type byte by byte, so that both unrelated
    // identifiers can go through the same loop.
    host::BinaryIdentifier logInterface;
    std::copy(std::begin(host::kLogInterfaceId), std::end(host::kLogInterfaceId),
              logInterface.begin());
    std::string problems;
    for (const host::BinaryIdentifier& unrelated : {kUnrelatedInterfaceId, logInterface}) {
      // A service may be declared under one of these identifiers, and then it is right to answer
      // to it. An identifier that does not parse equals neither, so both are tried.
      if (host::ParseBracedIdentifier(ByteWise(id)) == unrelated) continue;
      // Set anew for each query, so that a slot written by the first is not counted against the
      // second.
      void* out = kUntouchedMarker;
      const std::int32_t result = session.QueryInterface(object, unrelated, &out);
      std::string problem;
      if (result != host::kNoInterface) {
        problem = "answered " + Hex(static_cast<std::uint32_t>(result)) +
                  " where E_NOINTERFACE (0x80004002) was due";
      }
      // Tested apart from the result, since a plugin can refuse correctly and still write the
      // slot. Writing null counts as well, because the marker must still be there.
      if (out != kUntouchedMarker) {
        problem += std::string(problem.empty() ? "" : " and ") + "wrote its out slot";
      }
      if (!problem.empty()) {
        problems += std::string(problems.empty() ? "" : "; ") + "QueryInterface(" +
                    host::FormatIdentifier(unrelated) + ") " + problem;
      }
    }
    session.Dispose(object);
    return problems;
  });
}

// Identifiers near the declared ones that a factory comparing exactly must turn away: another
// interface's, the host's log service's, the plugin's own, and each declared one with its letter
// case swapped, without its braces, or with a blank after it.
std::vector<std::string> UndeclaredIdentifiers(const Declared* declared) {
  std::vector<std::string> candidates = {kUnknownInterfaceText,
                                         host::Utf8FromUtf16(host::kLogServiceId)};
  // Without a declaration there is nothing to vary and nothing to filter, so the two fixed
  // identifiers are the whole list.
  if (declared == nullptr) return candidates;
  if (!declared->pluginId.empty()) candidates.push_back(declared->pluginId);
  for (const std::string& id : declared->serviceIds) {
    // Swapping the case of "{1a-2B}" gives "{1A-2b}", which names the same bytes but is a
    // different text. Only ASCII letters are changed.
    std::string swapped = id;
    for (char& character : swapped) {
      if (character >= 'a' && character <= 'z') {
        character = static_cast<char>(character - 'a' + 'A');
      } else if (character >= 'A' && character <= 'Z') {
        character = static_cast<char>(character - 'A' + 'a');
      }
    }
    candidates.push_back(swapped);
    // Drops the first and last characters, so "{1A}" becomes "1A". A text of two characters or
    // fewer would leave nothing, and the empty identifier has a check of its own.
    if (id.size() > 2) candidates.push_back(id.substr(1, id.size() - 2));
    candidates.push_back(id + " ");
  }
  std::vector<std::string> undeclared;
  // Variants can coincide with declared identifiers: one without letters is unchanged by the swap,
  // and a plugin may declare two that differ only in case. Such candidates are taken out, since
  // the factory is right to give an object for them.
  for (const std::string& candidate : candidates) {
    bool isDeclared = false;
    for (const std::string& id : declared->serviceIds) isDeclared |= candidate == id;
    if (!isDeclared) undeclared.push_back(candidate);
  }
  return undeclared;
}

CheckResult FactoryRefusesUndeclared(const CheckContext& context) {
  if (auto missing =
          NeedExports({{"GetCppObject", context.library.exports().GetCppObject != nullptr}})) {
    return *missing;
  }
  Session session(context);
  // The context may carry no declaration; the list then has just the fixed identifiers, and the
  // check still runs.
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
  if (auto missing =
          NeedExports({{"GetCppObject", context.library.exports().GetCppObject != nullptr}})) {
    return *missing;
  }
  Session session(context);
  // As with the other undeclared identifiers, an object given here is not released, because its
  // kind is unknown.
  if (session.GetCppObject("") != nullptr) return Fail("GetCppObject(\"\") gave an object");
  return Pass("null");
}

CheckResult FactoryRefusesLong(const CheckContext& context) {
  if (auto missing =
          NeedExports({{"GetCppObject", context.library.exports().GetCppObject != nullptr}})) {
    return *missing;
  }
  Session session(context);
  // Starting with a declared identifier catches a factory that compares only a prefix.
  std::string identifier = context.declared != nullptr && !context.declared->serviceIds.empty()
                               ? context.declared->serviceIds.front()
                               : std::string(kUnknownInterfaceText);
  // Pads the text to the full length: a braced identifier of 38 characters is followed by 4058
  // letters A. A factory that looks only at the first 38 characters would take it for the declared
  // one.
  identifier.resize(kLongIdentifierLength, 'A');
  if (session.GetCppObject(identifier) != nullptr) {
    return Fail("GetCppObject with a " + std::to_string(kLongIdentifierLength) +
                "-byte identifier gave an object");
  }
  return Pass("null for a " + std::to_string(kLongIdentifierLength) + "-byte identifier");
}

}  // namespace

// Asks the plugin to describe itself to a host of its own and copies out the identifiers as UTF-8,
// so that nothing in the result depends on the recorder. GetPluginInfo is called without a test,
// so the caller must know that the library exports it.
Declared LearnDeclared(const host::PluginLibrary& library) {
  RecordingHost recorder;
  library.exports().GetPluginInfo(recorder.pluginInfo());
  const host::RecordedDescription description = recorder.Description();
  Declared declared{host::Utf8FromUtf16(description.pluginId), {}, {}};
  for (const RecordedCall& call : recorder.Calls()) {
    // Takes one identifier per AddService call, in call order, so an identifier that is added
    // twice appears twice.
    if (call.object == HostObjectKind::kPluginInfo &&
        call.slot == host::plugin_info_position::kAddService.slot) {
      declared.serviceIds.push_back(host::Utf8FromUtf16(call.text));
    }
  }
  for (const host::RecordedService& service : description.services) {
    // Either sign is enough: the interface name the service was declared with, or the known
    // identifier of the sort service under some other name.
    if (service.interfaceName == host::kSortInterfaceName ||
        host::Utf8FromUtf16(service.id) == host::kSortServiceId) {
      declared.sortServiceIds.push_back(host::Utf8FromUtf16(service.id));
    }
  }
  return declared;
}

// JsonReport prints these words as the outcome, so scripts that read the document depend on them.
// The last return is reached only by a value outside the three cases.
const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kPass:
      return "pass";
    case Outcome::kFail:
      return "fail";
    case Outcome::kNotApplicable:
      return "not applicable";
  }
  return "?";
}

// The table is built on the first call and never changed afterwards, so references and pointers
// into it stay valid while the program runs. The names are what FindCheck compares with and must
// be unique, since it returns the first match.
const std::vector<Check>& AllChecks() {
  static const std::vector<Check> checks = {
      {"exports.resolve", "the six exports are found by name", &ExportsResolve},
      {"exports.callee-cleanup",
       "each export cleans up its own argument (32-bit Windows, __stdcall)",
       &ExportsCleanUpTheirArgument},
      {"exports.callee-saved-registers",
       "each export gives back the callee-saved registers as it found them (EBX, ESI, EDI, EBP; "
       "RBX, RBP, R12 to R15 on x86-64)",
       &ExportsKeepCalleeSavedRegisters},
      {"exports.unaligned-stack",
       "each export works with the stack at 4, 8 and 12 mod 16 (32-bit Windows)",
       &ExportsWorkOnUnalignedStack},
      {"description.texts",
       "GetPluginInfo passes texts that are non-null, terminated and stable after the call",
       &DescriptionTexts},
      {"description.service-records-released",
       "each service record taken from AddService is released exactly once",
       &DescriptionReleasesServiceRecords},
      {"description.listed-positions-only",
       "GetPluginInfo calls operations only at positions the contract lists",
       &DescriptionUsesListedPositionsOnly},
      {"description.repeatable", "a second GetPluginInfo makes the same calls",
       &DescriptionRepeats},
      {"description.add-service-null",
       "GetPluginInfo, when AddService leaves its slot null, returns without calling through it",
       &DescriptionWithoutServiceRecord},
      {"lifecycle.host-references-balanced",
       "InitializePlugin then UninitializePlugin leave the host's count where it was",
       &LifecycleBalancesHostReferences},
      {"lifecycle.start-stop-call-nothing", "ServiceStart and ServiceStop call nothing on the host",
       &LifecycleStartAndStopCallNothing},
      {"factory.declared-service-gives-object",
       "GetCppObject gives an object for each declared service", &FactoryGivesDeclaredObjects},
      {"factory.distinct-objects", "two GetCppObject calls give two distinct objects",
       &FactoryGivesDistinctObjects},
      {"object.reference-count",
       "a new object counts from 0: AddRef 1, AddRef 2, Release 1, Release 0",
       &ObjectCountsReferences},
      {"object.query-declared-interface",
       "QueryInterface with the service's identifier answers S_OK with the object, taking no "
       "reference",
       &ObjectAnswersDeclaredInterface},
      {"object.query-unrelated-interface",
       "QueryInterface with an unrelated identifier answers E_NOINTERFACE, slot untouched",
       &ObjectRefusesUnrelatedInterfaces},
      {"factory.undeclared-identifier", "GetCppObject gives null for identifiers nobody declared",
       &FactoryRefusesUndeclared},
      {"factory.empty-identifier", "GetCppObject gives null for an empty identifier",
       &FactoryRefusesEmpty},
      {"factory.long-identifier", "GetCppObject gives null for a 4096-byte identifier",
       &FactoryRefusesLong},
  };
  static const std::vector<Check> all = [] {
    std::vector<Check> joined = checks;
    // Calls SortChecks twice for the two ends of one range, so it has to return a reference to the
    // same lasting vector each time. The sort checks come after the general ones.
    joined.insert(joined.end(), SortChecks().begin(), SortChecks().end());
    return joined;
  }();
  return all;
}

// Compares whole names, with case, and answers null for a name that is not in the table, so
// callers must test the result.
const Check* FindCheck(std::string_view name) {
  for (const Check& check : AllChecks()) {
    if (name == check.name) return &check;
  }
  return nullptr;
}

}  // namespace quorbelix::plugin_host
