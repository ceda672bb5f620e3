#include "validator/checks/sort_checks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "text_formats/utf8.h"
#include "validator/checks/check_toolkit.h"
#include "validator/component_call.h"
#include "validator/contract.h"
#include "validator/interface_positions.h"
#include "validator/recording_host.h"
#include "validator/stack_balance.h"

namespace quorbelix::validator {
namespace {

using validator::RecordedCall;
using validator::RecordingHost;
using Values = std::vector<std::int32_t>;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// E_FAIL: what a host may answer while it still fills the slot.
constexpr std::int32_t kFailure = static_cast<std::int32_t>(0x80004005u);
// A host whose HasService answers false: Sort is to call nothing more.
const validator::HostBehaviour kNoLogService = [] {
  validator::HostBehaviour behaviour;
  behaviour.hasServiceAnswer = 0;
  return behaviour;
}();
// Laid on both sides of the array handed to Sort: a plugin that writes outside it changes them.
constexpr std::size_t kGuardCount = 16;
constexpr std::int32_t kGuardValue = 0x6A09E667;

struct ValuesCase {
  const char* name;
  Values values;
};

std::vector<ValuesCase> SortCases(const CheckContext& context) {
  return {
      {"no value", {}},
      {"one value", {7}},
      {"two values", {2, 1}},
      {"values in order", {-3, -1, 0, 4, 9}},
      {"equal values", {5, 5, 5, 5}},
      {"descending values", {9, 4, 0, -1, -3}},
      {"duplicates", {3, 1, 3, 2, 1, 3}},
      {"both 32-bit extremes and their neighbours",
       {kMax, kMin, kMax - 1, kMin + 1, 0, -1, 1, kMin, kMax}},
      {"300 random values", Random(context, "sort.sorts-in-place 300").Values(300)},
      {"3000 random values", Random(context, "sort.sorts-in-place 3000").Values(3000)},
  };
}

// `values` between guards, as Sort is handed them.
struct GuardedArray {
  explicit GuardedArray(const Values& values) : buffer(kGuardCount, kGuardValue) {
    buffer.insert(buffer.end(), values.begin(), values.end());
    buffer.insert(buffer.end(), kGuardCount, kGuardValue);
  }
  std::int32_t* data() { return buffer.data() + kGuardCount; }
  std::size_t size() const { return buffer.size() - 2 * kGuardCount; }
  Values values() const { return Values(buffer.begin() + kGuardCount, buffer.end() - kGuardCount); }

  // What was written outside the array, or empty.
  std::string Overrun() const {
    const auto intact = [](auto first, auto last) {
      return std::all_of(first, last, [](std::int32_t value) { return value == kGuardValue; });
    };
    std::string problem;
    if (!intact(buffer.begin(), buffer.begin() + kGuardCount)) problem = "wrote before the array";
    if (!intact(buffer.end() - kGuardCount, buffer.end())) {
      problem += std::string(problem.empty() ? "" : " and ") + "wrote after the array";
    }
    return problem;
  }

  Values buffer;
};

// What is wrong with `array` once Sort has had it, given the `values` it was handed, or empty.
std::string SortProblem(const GuardedArray& array, const Values& values) {
  std::string problem = array.Overrun();
  if (!problem.empty()) return problem;
  const Values now = array.values();
  Values expected = values;
  std::sort(expected.begin(), expected.end());
  if (now == expected) return {};
  Values held = now;
  std::sort(held.begin(), held.end());
  if (held != expected) return "the array no longer holds the values it was given";
  for (std::size_t index = 0; index + 1 < now.size(); ++index) {
    if (now[index] > now[index + 1]) {
      return "not smallest first: position " + std::to_string(index) + " holds " +
             std::to_string(now[index]) + ", position " + std::to_string(index + 1) + " holds " +
             std::to_string(now[index + 1]);
    }
  }
  return "not sorted";
}

// Hands the plugin a new host with `behaviour`, makes an object of service `id` and takes its first
// reference; runs `use(recorder, object)` with the calls so far cleared, then gives the reference
// back and uninitialises the plugin. Returns the problems `use` found, or why there was no object.
template <typename Use>
std::string WithSortObject(Session& session, const std::string& id,
                           const validator::HostBehaviour& behaviour, Use use) {
  RecordingHost& recorder = session.NewHost(behaviour);
  session.InitializePlugin(recorder);
  void* const object = session.GetCppObject(id);
  std::string problems = "GetCppObject gave null";
  if (object != nullptr) {
    session.AddRef(object);
    recorder.ClearCalls();
    problems = use(recorder, object);
    session.Release(object);
  }
  session.UninitializePlugin();
  return problems;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
  return joined.empty() ? "none" : joined;
}

std::u16string Wide(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

const std::string kLogServiceText =
    "\"" + text_formats::Utf8FromUtf16(validator::kLogServiceId) + "\"";
const std::string kHasService = "IHost[11] HasService " + kLogServiceText;
const std::string kGetService = "IHost[8] GetService " + kLogServiceText;
const std::string kQueryLog = "log service[0] QueryInterface";
const std::string kReleaseLog = "ILog[2] Release";
const std::string kReleaseLogService = "log service[2] Release";

// The plugin's calls on the host since they were last cleared, one line each; ILog's Write left
// out when `withWrites` is false.
std::vector<std::string> CallLines(const RecordingHost& recorder, bool withWrites) {
  std::vector<std::string> lines;
  for (const RecordedCall& call : recorder.Calls()) {
    if (!withWrites && call.object == validator::HostObjectKind::kLog &&
        call.slot == validator::log_position::kWrite.slot)
      continue;
    lines.push_back(validator::DescribeCall(call));
  }
  return lines;
}

std::string CallsProblem(const RecordingHost& recorder, bool withWrites,
                         const std::vector<std::string>& expected) {
  const std::vector<std::string> seen = CallLines(recorder, withWrites);
  if (seen == expected) return {};
  return "called " + Joined(seen) + " where the contract gives " + Joined(expected);
}

// What is wrong with a report of `sorted`, the array as Sort left it, or empty. A list that stops
// at the end of an entry, short of the last value, is a choice the contract leaves: it goes to
// `*warning`.
std::string ReportProblem(const std::vector<std::u16string>& lines, const Values& sorted,
                          std::string* warning) {
  std::u16string expected;
  for (std::int32_t value : sorted) expected += Wide(std::to_string(value) + "   ");
  if (lines.size() < 3) {
    return "wrote " + std::to_string(lines.size()) +
           " line(s) where the header, the value lines and the rule were due";
  }
  if (lines.front() != validator::kReportHeader) {
    return "the first line was " + Quoted(lines.front()) + " where the header was due";
  }
  if (lines.back() != std::u16string(validator::kReportRuleLength, u'-')) {
    return "the last line was " + Quoted(lines.back()) + " where the rule of " +
           std::to_string(validator::kReportRuleLength) + " hyphens was due";
  }
  for (std::size_t index = 0; index < lines.size(); ++index) {
    if (lines[index].size() > validator::kReportLineCapacity) {
      return "line " + std::to_string(index + 1) + " has " + std::to_string(lines[index].size()) +
             " code units, more than " + std::to_string(validator::kReportLineCapacity);
    }
  }
  std::u16string given;
  for (std::size_t index = 1; index + 1 < lines.size(); ++index) given += lines[index];
  if (expected.size() <= validator::kReportLineCapacity && lines.size() != 3) {
    return "the list fits one line but was written over " + std::to_string(lines.size() - 2);
  }
  if (given == expected) return {};
  // Cut at the end of an entry?
  std::u16string prefix;
  std::size_t entries = 0;
  while (prefix.size() < given.size() && entries < sorted.size()) {
    prefix += Wide(std::to_string(sorted[entries++]) + "   ");
  }
  if (prefix == given) {
    *warning = "the report gave " + std::to_string(entries) + " of " +
               std::to_string(sorted.size()) + " values: the list was cut rather than split";
    return {};
  }
  // Cut inside a value: the same choice, made at another place.
  if (given.size() < expected.size() && expected.compare(0, given.size(), given) == 0) {
    std::u16string whole;
    std::size_t complete = 0;
    while (complete < sorted.size()) {
      const std::u16string next = Wide(std::to_string(sorted[complete]) + "   ");
      if (whole.size() + next.size() > given.size()) break;
      whole += next;
      ++complete;
    }
    *warning = "the report gave " + std::to_string(complete) + " of " +
               std::to_string(sorted.size()) + " values and " +
               std::to_string(given.size() - whole.size()) +
               " code unit(s) of the next: the list "
               "was cut inside a value rather than split";
    return {};
  }
  std::size_t differs = 0;
  while (differs < given.size() && differs < expected.size() && given[differs] == expected[differs])
    ++differs;
  const std::size_t from = differs < 20 ? 0 : differs - 20;
  return "the value lines read " + Quoted(given.substr(from, 40)) + " from code unit " +
         std::to_string(from) + " where " + Quoted(expected.substr(from, 40)) + " was due";
}

// ---- the checks ----------------------------------------------------------------------------

CheckResult SortSortsInPlace(const CheckContext& context) {
  return ForEachService(context, [&](Session& session, const std::string& id) {
    // No log: the report is the business of the checks below.
    return WithSortObject(session, id, kNoLogService, [&](RecordingHost&, void* object) {
      std::vector<std::string> problems;
      for (const ValuesCase& sortCase : SortCases(context)) {
        GuardedArray array(sortCase.values);
        session.Sort(object, array.data(), static_cast<std::int32_t>(array.size()));
        const std::string problem = SortProblem(array, sortCase.values);
        if (!problem.empty()) problems.push_back(std::string(sortCase.name) + ": " + problem);
      }
      return problems.empty() ? std::string() : Joined(problems);
    });
  });
}

CheckResult SortReports(const CheckContext& context) {
  std::string warnings;
  CheckResult result = ForEachService(context, [&](Session& session, const std::string& id) {
    return WithSortObject(session, id, {}, [&](RecordingHost& recorder, void* object) {
      const ValuesCase cases[] = {
          {"5, -1, 3, 3", {5, -1, 3, 3}},
          {"no value", {}},
          {"both 32-bit extremes", {kMax, 0, kMin}},
          {"300 random values", Random(context, "sort.report 300").Values(300)}};
      std::vector<std::string> problems;
      for (const ValuesCase& reportCase : cases) {
        GuardedArray array(reportCase.values);
        recorder.ClearCalls();
        session.Sort(object, array.data(), static_cast<std::int32_t>(array.size()));
        // The array as Sort left it: whether that is sorted is sort.sorts-in-place's business.
        std::string warning;
        const std::string problem = ReportProblem(recorder.LogLines(), array.values(), &warning);
        if (!problem.empty()) problems.push_back(std::string(reportCase.name) + ": " + problem);
        if (!warning.empty()) {
          warnings +=
              (warnings.empty() ? "" : "; ") + std::string(reportCase.name) + ": " + warning;
        }
      }
      return problems.empty() ? std::string() : Joined(problems);
    });
  });
  return WithWarnings(std::move(result), warnings);
}

CheckResult SortReleasesItsReferences(const CheckContext& context) {
  return ForEachService(context, [](Session& session, const std::string& id) {
    RecordingHost* used = nullptr;
    std::vector<std::string> problems;
    const std::string noObject =
        WithSortObject(session, id, {}, [&](RecordingHost& recorder, void* object) {
          used = &recorder;
          GuardedArray array({3, 1, 2});
          session.Sort(object, array.data(), static_cast<std::int32_t>(array.size()));
          const std::vector<std::string> calls = CallLines(recorder, true);
          const auto count = [&](const std::string& line) {
            return std::count(calls.begin(), calls.end(), line);
          };
          for (const auto& [line, name] :
               {std::pair{kReleaseLog, "ILog"},
                std::pair{kReleaseLogService, "the log service object"}}) {
            if (count(line) != 1) {
              problems.push_back(name + std::string(" was released ") +
                                 std::to_string(count(line)) + " time(s) where once was due");
            }
          }
          const auto logAt = std::find(calls.begin(), calls.end(), kReleaseLog);
          const auto serviceAt = std::find(calls.begin(), calls.end(), kReleaseLogService);
          if (logAt != calls.end() && serviceAt != calls.end() && serviceAt < logAt) {
            problems.push_back("the log service object was released before ILog");
          }
          return std::string();
        });
    if (used == nullptr) return noObject;
    // Every reference the plugin took on any of the host's objects, the host's own included.
    const std::string imbalance = used->ReferenceImbalance();
    if (!imbalance.empty()) problems.push_back(imbalance);
    return problems.empty() ? std::string() : Joined(problems);
  });
}

// One way a host may refuse its log service, and the calls the contract gives for it.
struct FailureMode {
  const char* name;
  validator::HostBehaviour behaviour;
  std::vector<std::string> calls;
  bool reports;  // whether the report is written all the same
};

const Values kFailureModeValues = {3, -1, 2, 3};

CheckResult SortMeetsFailureModes(const CheckContext& context,
                                  const std::vector<FailureMode>& modes) {
  return ForEachService(context, [&](Session& session, const std::string& id) {
    // What the plugin does with a host that has no log service, and (for a mode that reports) with
    // one that gives its log: every mode must sort alike and report alike.
    GuardedArray usual(kFailureModeValues);
    std::string problem =
        WithSortObject(session, id, kNoLogService, [&](RecordingHost&, void* object) {
          session.Sort(object, usual.data(), static_cast<std::int32_t>(usual.size()));
          return std::string();
        });
    std::vector<std::u16string> usualReport;
    const bool anyReports = std::any_of(modes.begin(), modes.end(),
                                        [](const FailureMode& mode) { return mode.reports; });
    if (problem.empty() && anyReports) {
      problem = WithSortObject(session, id, {}, [&](RecordingHost& recorder, void* object) {
        GuardedArray array(kFailureModeValues);
        session.Sort(object, array.data(), static_cast<std::int32_t>(array.size()));
        usualReport = recorder.LogLines();
        return std::string();
      });
    }
    if (!problem.empty()) return problem;
    std::vector<std::string> problems;
    for (const FailureMode& mode : modes) {
      problem =
          WithSortObject(session, id, mode.behaviour, [&](RecordingHost& recorder, void* object) {
            GuardedArray array(kFailureModeValues);
            session.Sort(object, array.data(), static_cast<std::int32_t>(array.size()));
            std::vector<std::string> found;
            if (array.buffer != usual.buffer) {
              found.push_back(
                  "the array is not as Sort leaves it with a host that has no log service");
            }
            const std::string calls = CallsProblem(recorder, !mode.reports, mode.calls);
            if (!calls.empty()) found.push_back(calls);
            if (mode.reports && recorder.LogLines() != usualReport) {
              found.push_back(
                  "the report differs from the one written to a host that gives its log");
            }
            return found.empty() ? std::string() : Joined(found);
          });
      if (!problem.empty()) problems.push_back(std::string(mode.name) + ": " + problem);
    }
    return problems.empty() ? std::string() : Joined(problems);
  });
}

CheckResult SortWithoutLogService(const CheckContext& context) {
  validator::HostBehaviour falseByte;
  falseByte.hasServiceAnswer = 0xFFFFFF00u;
  return SortMeetsFailureModes(
      context, {{"HasService false", kNoLogService, {kHasService}, false},
                {"HasService false in its low byte, the other bits of the result set",
                 falseByte,
                 {kHasService},
                 false}});
}

CheckResult SortWithoutGivenLogService(const CheckContext& context) {
  validator::HostBehaviour behaviour;
  behaviour.givesLogService = false;
  return SortMeetsFailureModes(
      context, {{"GetService left its slot null", behaviour, {kHasService, kGetService}, false}});
}

CheckResult SortWithoutLogInterface(const CheckContext& context) {
  validator::HostBehaviour behaviour;
  behaviour.logAnswersILog = false;
  return SortMeetsFailureModes(context, {{"QueryInterface(IID_ILog) left its slot null",
                                          behaviour,
                                          {kHasService, kGetService, kQueryLog, kReleaseLogService},
                                          false}});
}

CheckResult SortReadsOnlyTheSlots(const CheckContext& context) {
  validator::HostBehaviour behaviour;
  behaviour.getServiceResult = kFailure;
  behaviour.logQueryResult = validator::kNoInterface;
  return SortMeetsFailureModes(
      context, {{"GetService answered 0x80004005 and QueryInterface 0x80004002, both filling "
                 "their slots",
                 behaviour,
                 {kHasService, kGetService, kQueryLog, kReleaseLog, kReleaseLogService},
                 true}});
}

CheckResult SortRefusesNegativeCounts(const CheckContext& context) {
  return ForEachService(context, [](Session& session, const std::string& id) {
    return WithSortObject(session, id, {}, [&](RecordingHost&, void* object) {
      std::vector<std::string> problems;
      for (std::int32_t count : {-1, -3, kMin}) {
        const Values values = {4, 3, 2, 1};
        GuardedArray array(values);
        session.Sort(object, array.data(), count);
        if (array.buffer != GuardedArray(values).buffer) {
          problems.push_back("Sort with count " + std::to_string(count) + " changed the array");
        }
      }
      return problems.empty() ? std::string() : Joined(problems);
    });
  });
}

CheckResult SortAllocatesNothing(const CheckContext& context) {
  return ForEachService(context, [&](Session& session, const std::string& id) {
    // With the log: the report too is to use fixed local buffers only.
    return WithSortObject(session, id, {}, [&](RecordingHost&, void* object) {
      const ValuesCase cases[] = {
          {"5, -1, 3, 3", {5, -1, 3, 3}},
          {"no value", {}},
          {"300 random values", Random(context, "sort.allocates-nothing 300").Values(300)}};
      std::vector<std::string> problems;
      for (const ValuesCase& sortCase : cases) {
        GuardedArray array(sortCase.values);
        AllocationRecording recording;
        session.Sort(object, array.data(), static_cast<std::int32_t>(array.size()));
        const std::vector<AllocationEvent> calls = recording.Stop();
        if (!calls.empty()) {
          problems.push_back(std::string(sortCase.name) + ": Sort called " + CountedCalls(calls));
        }
      }
      return problems.empty() ? std::string() : Joined(problems);
    });
  });
}

std::u16string ReadText(const QuorbelixChar* text, std::size_t limit, bool* terminated) {
  std::u16string copy;
  for (; copy.size() < limit && *text != 0; ++text) copy += static_cast<char16_t>(*text);
  *terminated = *text == 0;
  return copy;
}

CheckResult SortAcknowledges(const CheckContext& context) {
  return ForEachService(context, [](Session& session, const std::string& id) {
    return WithSortObject(session, id, {}, [&](RecordingHost&, void* object) {
      int data = 0;
      const std::pair<const char*, void*> values[] = {{"null", nullptr},
                                                      {"a marker", kUntouchedMarker},
                                                      {"a pointer to data", &data},
                                                      {"the object", object}};
      const QuorbelixChar* first = nullptr;
      std::vector<std::string> problems;
      for (const auto& [name, value] : values) {
        const QuorbelixChar* const text = session.Acknowledge(object, value, name);
        const std::string with = std::string("Acknowledge(") + name + ")";
        if (text == nullptr) {
          problems.push_back(with + " gave null");
          continue;
        }
        if (first == nullptr) first = text;
        if (text != first) problems.push_back(with + " gave another pointer than the first call");
        constexpr std::size_t kLimit = 64;
        bool terminated = false;
        const std::u16string read = ReadText(text, kLimit, &terminated);
        if (!terminated || read != validator::kAcknowledgement) {
          problems.push_back(with + " gave " + Quoted(read) + (terminated ? "" : "...") +
                             " where \"YES , I GET IT\" was due");
        }
      }
      return problems.empty() ? std::string() : Joined(problems);
    });
  });
}

template <typename Pointer>
std::uintptr_t Word(Pointer* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}

const void* Operation(void* object, int slot) {
  return reinterpret_cast<const void*>(
      (*static_cast<const validator::TableEntry* const*>(object))[slot]);
}

CheckResult SortKeepsTheCallingConvention(const CheckContext& context) {
  // Elsewhere than 32-bit Windows the caller cleans up and keeps the stack 16-byte aligned: there
  // only the registers can be wrong.
  const std::vector<std::uint32_t> offsets = validator::StackCleanupIsMeasured()
                                                 ? std::vector<std::uint32_t>{0, 4, 8, 12}
                                                 : std::vector<std::uint32_t>{0};
  return ForEachService(context, [&](Session& session, const std::string& id) {
    namespace position = validator::sort_service_position;
    std::vector<std::string> problems;
    for (std::uint32_t offset : offsets) {
      const std::string at = " at " + std::to_string(offset) + " mod 16";
      // No log, as in sort.sorts-in-place: the report is the other checks' business.
      const std::string problem =
          WithSortObject(session, id, kNoLogService, [&](RecordingHost&, void* object) {
            std::vector<std::string> found;
            const auto call = [&](const validator::Position& operation,
                                  std::vector<std::uintptr_t> arguments) {
              const std::string name = operation.name;
              session.Note(session.Name(object) + " " + name + " through the measuring call" + at);
              arguments.insert(arguments.begin(), Word(object));
              const validator::MeasuredCall measured =
                  *validator::CallMeasured(Operation(object, operation.slot), arguments, offset);
              if (measured.stackShift != 0) {
                found.push_back(name + " left the stack pointer " +
                                std::to_string(measured.stackShift < 0 ? -measured.stackShift
                                                                       : measured.stackShift) +
                                " bytes " + (measured.stackShift < 0 ? "low" : "high"));
              }
              if (!measured.clobbered.empty()) {
                found.push_back(name + " changed " + measured.clobbered);
              }
              return measured.result;
            };
            call(position::kAddRef, {});
            void* out = kUntouchedMarker;
            call(position::kQueryInterface, {Word(validator::kSortServiceInterfaceId), Word(&out)});
            call(position::kAcknowledge, {0});
            // Whether it sorts well is sort.sorts-in-place's business.
            GuardedArray array(
                Random(context, "sort.calling-convention " + std::to_string(offset)).Values(40));
            call(position::kSort, {Word(array.data()), array.size()});
            call(position::kRelease, {});
            return found.empty() ? std::string() : Joined(found) + at;
          });
      if (!problem.empty()) problems.push_back(problem);
    }
    return problems.empty() ? std::string() : Joined(problems);
  });
}

}  // namespace

const std::vector<Check>& SortChecks() {
  static const std::vector<Check> checks = {
      {"sort.sorts-in-place",
       "Sort leaves arrays of every shape (0 to 3000 values, both 32-bit extremes) smallest first, "
       "signed, with the same values, writing nothing outside them",
       {{}, Services::kSortService},
       &SortSortsInPlace},
      {"sort.report",
       "Sort writes the header, value lines of at most 99 code units that give every sorted value "
       "and three blanks, and the rule of 85 hyphens",
       {{}, Services::kSortService},
       &SortReports},
      {"sort.report-references",
       "Sort releases ILog, then the log service object, each exactly once, and gives back every "
       "reference it took",
       {{}, Services::kSortService},
       &SortReleasesItsReferences},
      {"sort.has-service-false",
       "with HasService false, also in its low byte alone, Sort calls nothing more and sorts",
       {{}, Services::kSortService},
       &SortWithoutLogService},
      {"sort.get-service-null",
       "with GetService leaving its slot null, Sort calls nothing more and sorts",
       {{}, Services::kSortService},
       &SortWithoutGivenLogService},
      {"sort.query-interface-null",
       "with QueryInterface(IID_ILog) leaving its slot null, Sort releases the log service object "
       "and sorts",
       {{}, Services::kSortService},
       &SortWithoutLogInterface},
      {"sort.results-not-read",
       "with GetService and QueryInterface answering failure codes beside filled slots, Sort "
       "reports as usual",
       {{}, Services::kSortService},
       &SortReadsOnlyTheSlots},
      {"sort.negative-count",
       "Sort with a negative count returns and touches nothing",
       {{}, Services::kSortService},
       &SortRefusesNegativeCounts},
      {"sort.allocates-nothing",
       "Sort, with its report, calls none of the allocation functions the plugin imports",
       {{}, Services::kSortService, nullptr, true},
       &SortAllocatesNothing},
      {"sort.acknowledge",
       "Acknowledge gives the same pointer to \"YES , I GET IT\" for any value, null included",
       {{}, Services::kSortService},
       &SortAcknowledges},
      {"sort.calling-convention",
       "each ISortService operation gives back the callee-saved registers as it found them, and "
       "on 32-bit Windows pops its arguments and works with the stack at 0, 4, 8 and 12 mod 16",
       {{}, Services::kSortService, &kCalleeSavedRegistersMeasured},
       &SortKeepsTheCallingConvention},
  };
  return checks;
}

}  // namespace quorbelix::validator
