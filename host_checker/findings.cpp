#include "host_checker/findings.h"

#include "platform/file.h"
#include "platform/report_output.h"
#include "text_formats/escaped_text.h"
#include "text_formats/json_text.h"

namespace quorbelix::host_checker {

using text_formats::JsonString;

namespace {

// The report keeps the host's first calls; the count is of all.
constexpr std::size_t kKeptCalls = 1000;

// The detail of each check, at its Check's place, while nothing has been seen to judge it by.
constexpr const char* kUntilSeen[] = {
    "no Sort or Acknowledge was called",                          // host.use-before-initialize
    "no Sort or Acknowledge was called",                          // host.use-after-uninitialize
    "InitializePlugin was never called",                          // host.initialize-once
    "UninitializePlugin was never called",                        // host.uninitialize-held
    "the library has not been unloaded yet",                      // host.uninitialize-before-unload
    "InitializePlugin was never called",                          // host.host-object
    "InitializePlugin and UninitializePlugin were never called",  // host.no-sort-running
    "no Sort or Acknowledge was called",                          // host.first-addref
    "no object was released",                                     // host.release-below-zero
    "no object was released to the end",                          // host.call-after-release
    "the library has not been unloaded yet",                      // host.objects-released
    "no Sort was called",                                         // host.sort-arguments
    "no Sort came while a host was held",                         // host.has-service
    "HasService never answered true for the log service",         // host.get-service
    "GetService never gave the log service",                      // host.log-interface
    "no log service or ILog was handed out whose AddRef and Release answers count (answers "
    "that never change give no verdict)",  // host.handed-out-references
    "no Sort reached the host's ILog",     // host.log-write
    "no Sort reached the host's ILog",     // host.log-at-sort
    "GetPluginInfo was never called",      // host.add-service
    "GetPluginInfo was never called",      // host.description-texts
    "the caller's stack discipline and registers around each call cannot be seen from inside "
    "the plugin (plugin-host check measures the plugin's side)",  // host.calling-convention
};
static_assert(sizeof kUntilSeen / sizeof kUntilSeen[0] == kCheckCount, "a detail for each check");

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kPass:
      return "pass";
    case Outcome::kFail:
      return "fail";
    case Outcome::kWarning:
      return "warning";
    case Outcome::kNotApplicable:
      return "not applicable";
  }
  return "not applicable";
}

constexpr const char* kLinePrefix = "QuorbelixHostCheck: ";

}  // namespace

Findings& Findings::Instance() {
  static Findings findings;
  return findings;
}

Findings::Findings() : reportPath_(ReportFilePath(kReportVariable)) {
  for (std::size_t index = 0; index < kCheckCount; ++index)
    verdicts_[index].detail = kUntilSeen[index];
}

int Findings::ThreadNumber(std::thread::id thread) {
  for (std::size_t index = 0; index < threads_.size(); ++index) {
    if (threads_[index] == thread) return static_cast<int>(index) + 1;
  }
  threads_.push_back(thread);
  return static_cast<int>(threads_.size());
}

std::string Findings::Call(const std::string& what) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const std::string named = "call " + std::to_string(++callCount_) + " (thread " +
                            std::to_string(ThreadNumber(std::this_thread::get_id())) + ") " + what;
  if (calls_.size() < kKeptCalls) calls_.push_back(named);
  return named;
}

void Findings::Fail(Check check, const std::string& detail) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Verdict& verdict = verdicts_[static_cast<std::size_t>(check)];
  if (verdict.outcome == Outcome::kFail && !verdict.pending) {
    ++verdict.occurrences;
    return;
  }
  verdict = Verdict{Outcome::kFail, detail, 1, false, false};
  Publish(check);
}

void Findings::Warn(Check check, const std::string& detail) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Verdict& verdict = verdicts_[static_cast<std::size_t>(check)];
  if (verdict.outcome == Outcome::kFail) return;
  if (verdict.outcome == Outcome::kWarning) {
    ++verdict.occurrences;
    return;
  }
  verdict = Verdict{Outcome::kWarning, detail, 1, false, false};
  Publish(check);
}

void Findings::Pass(Check check, const std::string& detail) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Verdict& verdict = verdicts_[static_cast<std::size_t>(check)];
  if (verdict.outcome != Outcome::kNotApplicable) return;
  verdict = Verdict{Outcome::kPass, detail, 0, false, false};
  Publish(check);
}

void Findings::Settle(Check check, Outcome outcome, const std::string& detail) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Verdict& verdict = verdicts_[static_cast<std::size_t>(check)];
  if ((verdict.outcome == Outcome::kFail && !verdict.pending) ||
      verdict.outcome == Outcome::kWarning) {
    return;
  }
  verdict = Verdict{outcome, detail, outcome == Outcome::kFail ? 1 : 0, false, false};
  Publish(check);
}

void Findings::Pending(Check check, const std::string& detail) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Verdict& verdict = verdicts_[static_cast<std::size_t>(check)];
  if ((verdict.outcome == Outcome::kFail && !verdict.pending) ||
      verdict.outcome == Outcome::kWarning) {
    return;
  }
  verdict = Verdict{Outcome::kFail, detail, 1, true, true};
  // Only the file hears of it: the call will most likely return and settle it.
  WriteReportFile();
}

std::vector<std::string> Findings::TakeUnloggedFailures() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> lines;
  for (std::size_t index = 0; index < kCheckCount; ++index) {
    Verdict& verdict = verdicts_[index];
    if (verdict.outcome != Outcome::kFail || verdict.logged) continue;
    verdict.logged = true;
    lines.push_back(std::string(kLinePrefix) + "FAIL " + kCheckNames[index] + ": " +
                    verdict.detail);
  }
  return lines;
}

void Findings::Complete() {
  const std::lock_guard<std::mutex> lock(mutex_);
  complete_ = true;
  int failed = 0, warned = 0;
  for (const Verdict& verdict : verdicts_) {
    failed += verdict.outcome == Outcome::kFail;
    warned += verdict.outcome == Outcome::kWarning;
  }
  WriteReportFile();
  WriteDiagnosticLine(std::string(kLinePrefix) + std::to_string(kCheckCount) + " checks, " +
                          std::to_string(failed) + " failed, " + std::to_string(warned) +
                          " warnings, after " + std::to_string(callCount_) + " calls of the host",
                      !reportPath_.empty());
}

void Findings::WriteReportFile() {
  if (reportPath_.empty()) return;
  const std::string why = ReplaceWholeFile(reportPath_, DocumentLocked());
  if (why.empty() || reportFileFailed_) return;
  // Said once, on the channel that otherwise stays quiet while a report file is named; the path
  // is the environment's, escaped for the terminal the host's standard error may be.
  reportFileFailed_ = true;
  WriteDiagnosticLine(std::string(kLinePrefix) + "cannot write the report file '" +
                          text_formats::EscapeForDisplay(reportPath_) + "' that " +
                          kReportVariable + " names: " + text_formats::EscapeForDisplay(why),
                      false);
}

void Findings::Publish(Check check) {
  const Verdict& verdict = verdicts_[static_cast<std::size_t>(check)];
  WriteReportFile();
  if (verdict.outcome == Outcome::kFail || verdict.outcome == Outcome::kWarning) {
    WriteDiagnosticLine(std::string(kLinePrefix) +
                            (verdict.outcome == Outcome::kFail ? "FAIL " : "WARNING ") +
                            CheckName(check) + ": " + verdict.detail,
                        !reportPath_.empty());
  }
}

std::string Findings::Document() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return DocumentLocked();
}

std::string Findings::DocumentLocked() const {
  int passed = 0, failed = 0, warned = 0, notApplicable = 0;
  std::string checks;
  for (std::size_t index = 0; index < kCheckCount; ++index) {
    const Verdict& verdict = verdicts_[index];
    passed += verdict.outcome == Outcome::kPass;
    failed += verdict.outcome == Outcome::kFail;
    warned += verdict.outcome == Outcome::kWarning;
    notApplicable += verdict.outcome == Outcome::kNotApplicable;
    std::string detail = verdict.detail;
    if (verdict.occurrences > 1)
      detail += " (and " + std::to_string(verdict.occurrences - 1) + " more times)";
    checks += index == 0 ? "\n" : ",\n";
    checks += "    {\"name\": " + text_formats::JsonString(kCheckNames[index]) +
              ", \"outcome\": " + text_formats::JsonString(OutcomeName(verdict.outcome)) +
              ", \"detail\": " + text_formats::JsonString(detail) + "}";
  }
  std::string calls;
  for (std::size_t index = 0; index < calls_.size(); ++index)
    calls += (index == 0 ? "\n    " : ",\n    ") + text_formats::JsonString(calls_[index]);
  return "{\n  \"checker\": \"QuorbelixHostCheck\",\n  \"complete\": " +
         std::string(complete_ ? "true" : "false") + ",\n  \"checks\": [" + checks +
         "\n  ],\n  \"calls\": [" + calls + (calls.empty() ? "" : "\n  ") +
         "],\n  \"callCount\": " + std::to_string(callCount_) +
         ",\n  \"summary\": {\"checks\": " + std::to_string(kCheckCount) +
         ", \"passed\": " + std::to_string(passed) + ", \"failed\": " + std::to_string(failed) +
         ", \"warnings\": " + std::to_string(warned) +
         ", \"notApplicable\": " + std::to_string(notApplicable) +
         "},\n  \"ok\": " + (failed == 0 ? "true" : "false") + "\n}\n";
}

}  // namespace quorbelix::host_checker
