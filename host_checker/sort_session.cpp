#include "host_checker/sort_session.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "host_checker/findings.h"
#include "host_checker/host_proxy.h"
#include "sort_service/host_log.h"
#include "sort_service/value_lines.h"

namespace quorbelix::host_checker {
namespace {

// Each tried once per library: the lines for Write, and GetService after a HasService that said no.
std::atomic<bool> linesTried{false};
std::atomic<bool> missingLogProbed{false};

struct LogReach {
  std::mutex mutex;
  std::string firstReachedBy;  // the first Sort that reached ILog
};

LogReach& Reach() {
  static LogReach reach;
  return reach;
}

// A line of kLineCapacity code units: the longest a report line may be.
std::u16string LongestLine() {
  std::u16string line =
      u"QuorbelixHostCheck: a line of 99 code units, the longest a plugin writes ";
  while (line.size() < kLineCapacity) line += u'.';
  return line;
}

struct LogLines {
  bool tryLines = false;
  std::vector<std::string> failures;
  bool written = false;
};

// A finding as one line of the host's log: at most kLineCapacity code units, a longer one cut
// and marked so (the report file has it whole). The checker's findings are ASCII.
std::u16string LogLine(const std::string& finding) {
  constexpr char kCut[] = "...";
  constexpr std::size_t kCutLength = sizeof kCut - 1;
  const bool cut = finding.size() > kLineCapacity;
  const std::string text = cut ? finding.substr(0, kLineCapacity - kCutLength) + kCut : finding;
  std::u16string wide;
  for (const char character : text)
    wide += static_cast<char16_t>(static_cast<unsigned char>(character) < 0x80 ? character : '?');
  return wide;
}

void WriteLogLines(ILog& log, void* context) {
  LogLines& lines = *static_cast<LogLines*>(context);
  lines.written = true;
  if (lines.tryLines) {
    const std::u16string longest = LongestLine();
    const std::u16string beyondAscii =
        u"QuorbelixHostCheck: text beyond ASCII: 排序结果 ü \U0001D11E (a surrogate pair)";
    log.Write(reinterpret_cast<const QuorbelixChar*>(u""));
    log.Write(reinterpret_cast<const QuorbelixChar*>(longest.c_str()));
    log.Write(reinterpret_cast<const QuorbelixChar*>(beyondAscii.c_str()));
  }
  for (const std::string& failure : lines.failures) {
    const std::u16string line = LogLine(failure);
    log.Write(reinterpret_cast<const QuorbelixChar*>(line.c_str()));
  }
}

// What the host answered during the report.
void JudgeReport(const HostObservation& seen, const std::string& call) {
  Findings& findings = Findings::Instance();
  if (!seen.hasServiceCalled) return;  // no host held: the order's checks speak
  if (!seen.hasService) {
    if (missingLogProbed.exchange(true)) return;
    // A host that has a log service must say so in HasService's one byte: ask for it anyway.
    IHost* const host = ObservedHost();
    IUnknown* service = nullptr;
    HostObservation probe;
    {
      const ObservedCalls observing(&probe);
      if (host != nullptr) host->GetService(LOG_SERVICE_ID, &service);
    }
    if (service != nullptr) {
      service->Release();
      findings.Fail(Check::kHasService,
                    call +
                        ": HasService(log service) answered false in its one byte, yet "
                        "GetService gave the log service: true was due, in the low byte");
    } else {
      findings.Pass(Check::kHasService,
                    "HasService answered false and GetService gave nothing: the host has no log "
                    "service (" +
                        call + ")");
      findings.Settle(Check::kLogAtSort, Outcome::kNotApplicable, "the host offers no log service");
    }
    return;
  }
  findings.Pass(Check::kHasService,
                "HasService(log service) answered true in its one byte (" + call + ")");
  if (!seen.gotService) {
    findings.Fail(Check::kGetService,
                  call +
                      ": HasService(log service) answered true, but GetService left its slot "
                      "null: the log service object, with a reference, was due");
    return;
  }
  findings.Pass(Check::kGetService,
                "GetService filled its slot with the log service (" + call + ")");
  if (!seen.gotLog) {
    findings.Fail(Check::kLogInterface,
                  call +
                      ": QueryInterface(IID_ILog) on the log service left its slot null: ILog, "
                      "with a reference, was due");
    return;
  }
  findings.Pass(Check::kLogInterface,
                "QueryInterface(IID_ILog) on the log service filled its slot (" + call + ")");
}

// Whether the log service and ILog came with a reference each, as their own AddRef and Release
// count. A warning, since COM calls those answers diagnostic.
void JudgeHandedOutReferences(const HostObservation& seen, const std::string& call) {
  Findings& findings = Findings::Instance();
  if (!seen.withoutReference.empty()) {
    findings.Warn(Check::kHandedOutReferences,
                  call + ": " + seen.withoutReference +
                      ", as its own AddRef and Release answer: the pointer came without the "
                      "reference due for the plugin");
  } else if (!seen.counted.empty()) {
    findings.Pass(Check::kHandedOutReferences,
                  "each pointer handed out came with a reference, as the object's own AddRef "
                  "and Release answer: " +
                      seen.counted + " (" + call + ")");
  }
}

// A reachable log at each Sort while a host is held, once one Sort has reached it.
void JudgeLogReach(const HostObservation& seen, const std::string& call) {
  if (!seen.hasServiceCalled) return;
  LogReach& reach = Reach();
  Findings& findings = Findings::Instance();
  const std::lock_guard<std::mutex> lock(reach.mutex);
  if (seen.gotLog) {
    if (reach.firstReachedBy.empty()) reach.firstReachedBy = call;
    findings.Pass(Check::kLogAtSort,
                  "each Sort while a host was held reached its ILog (first " + call + ")");
  } else if (!reach.firstReachedBy.empty()) {
    findings.Fail(Check::kLogAtSort,
                  call + " reached no ILog, where " + reach.firstReachedBy +
                      " did: the host's log was due from InitializePlugin to UninitializePlugin");
  }
}

}  // namespace

void PrepareSortSessions() {
  Reach();
}

void SortObserved(ISortService& sortService, std::int32_t* values, std::int32_t count,
                  const std::string& call) {
  Findings& findings = Findings::Instance();
  if (count < 0) {
    findings.Warn(Check::kSortArguments,
                  call + ": a negative count, taken as no values: a count of 0 or more was due");
  } else if (values == nullptr && count > 0) {
    findings.Warn(Check::kSortArguments, call + ": a null array for " + std::to_string(count) +
                                             " values, taken as none: an array was due");
  } else {
    findings.Pass(Check::kSortArguments,
                  "each Sort was given an array and its count (" + call + ")");
  }
  HostObservation seen;
  {
    const ObservedCalls observing(&seen);
    sortService.Sort(values, count);
  }
  JudgeReport(seen, call);
  JudgeHandedOutReferences(seen, call);
  JudgeLogReach(seen, call);

  // Only a Sort whose report reached the log writes there again; the failures wait otherwise.
  IHost* const host = ObservedHost();
  if (host == nullptr || !seen.gotLog) return;
  LogLines lines;
  lines.tryLines = !linesTried.exchange(true);
  if (lines.tryLines) {
    findings.Pending(Check::kLogWrite,
                     call +
                         ": the host did not return from ILog Write with an empty line, a line "
                         "of 99 code units or text beyond ASCII, which a plugin may write");
  }
  lines.failures = findings.TakeUnloggedFailures();
  if (!lines.tryLines && lines.failures.empty()) return;
  HostObservation written;
  {
    const ObservedCalls observing(&written);
    WithHostLog(*host, &WriteLogLines, &lines);
  }
  if (lines.tryLines && !lines.written) {
    // The log was not reached a second time: try again at a later Sort.
    linesTried = false;
    findings.Settle(Check::kLogWrite, Outcome::kNotApplicable, "no Sort reached the host's ILog");
  } else if (lines.tryLines) {
    findings.Settle(Check::kLogWrite, Outcome::kPass,
                    "ILog Write took an empty line, a line of 99 code units and text beyond ASCII "
                    "(after " +
                        call + ")");
  }
}

}  // namespace quorbelix::host_checker
