// The host checker's record: every call the host makes into the checker, numbered, with the thread
// it came from, and the verdict of each host.* check. One record per library, shared by every
// thread under its lock. Each change of a verdict is written out at once (the report file, the
// system's diagnostic channel), so that a host that crashes or never unloads the library still
// leaves its findings; failures wait for the next Sort to reach the host's own log.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host_checker/checks.h"

namespace quorbelix::host_checker {

enum class Outcome { kPass, kFail, kWarning, kNotApplicable };

// The environment variable naming the report file.
inline constexpr char kReportVariable[] = "QUORBELIX_HOST_CHECK_REPORT";

class Findings {
 public:
  // The library's record. [any thread]
  static Findings& Instance();

  // Records a call of the host's, `what` saying which ("Sort(3 values) on object #1"); returns
  // the words that name it in a detail: "call 7 (thread 2) Sort(3 values) on object #1".
  std::string Call(const std::string& what);

  // A failure: sticky; the first detail is kept and later ones counted.
  void Fail(Check check, const std::string& detail);
  // A warning, unless the check has failed.
  void Warn(Check check, const std::string& detail);
  // The first evidence that the host does this right: a check not yet judged passes.
  void Pass(Check check, const std::string& detail);
  // A verdict that stands until more is known (a check that only the end can decide): replaces
  // the detail of a check that has neither failed nor warned.
  void Settle(Check check, Outcome outcome, const std::string& detail);
  // A failure while the host has a call of ours in hand that it might not return from: written out
  // at once, and replaced by Settle when the call returns.
  void Pending(Check check, const std::string& detail);

  // The lines for the host's log, one per failure not yet written there, and marks them written.
  std::vector<std::string> TakeUnloggedFailures();
  // The library is being unloaded: the report is complete from now on.
  void Complete();

  // The JSON document of the report.
  std::string Document() const;

 private:
  struct Verdict {
    Outcome outcome = Outcome::kNotApplicable;
    std::string detail;
    int occurrences = 0;  // failures or warnings seen
    bool pending = false;
    bool logged = false;
  };

  Findings();
  int ThreadNumber(std::thread::id thread);
  std::string DocumentLocked() const;
  // Writes the report out after a change; called with the lock held.
  void Publish(Check check);
  // Replaces the report file, if one is named; called with the lock held.
  void WriteReportFile();

  mutable std::mutex mutex_;
  Verdict verdicts_[kCheckCount];
  std::vector<std::thread::id> threads_;
  std::vector<std::string> calls_;  // the first kKeptCalls, for the report
  unsigned long long callCount_ = 0;
  bool complete_ = false;
  std::string reportPath_;  // read once, as the library loads; empty when none is named
  bool reportFileFailed_ = false;
};

}  // namespace quorbelix::host_checker
