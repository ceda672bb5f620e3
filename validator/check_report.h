// The report of `plugin-host check`: one line per check and a summary for people, one JSON
// document for scripts, or JUnit XML for CI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "validator/checks/checks.h"

namespace quorbelix::validator {

struct CheckReport {
  std::string name;
  CheckResult result;
  std::vector<std::string> trace;  // the check's calls, in order, as TraceSink gave them
  int round = 1;                   // of --repeat
  std::uint64_t seed = 0;          // the round's, from which its random inputs came
  double seconds = 0;              // how long the check took, its process's start and end included
  // What the plugin wrote on the check's standard output and error: the first bytes of it, and how
  // many there were in all. Shown apart from the result, which it cannot change.
  std::string pluginOutput;
  std::size_t pluginOutputBytes = 0;
};

// What the report tells of the run as a whole.
struct RunFacts {
  std::uint64_t seed = 0;  // the first round's; --seed with it replays the run
  // 0 for results that are no run of the validator's (a host checker's report read back): then
  // no seed, rounds, version or platform is told.
  int rounds = 1;
  std::string tool = "plugin-host check";  // whose results: JUnit's suite and class names
};

struct ReportStyle {
  bool onlyFailed = false;  // leave out the checks that passed without a warning or did not apply
  bool trace = false;       // show each check's calls
};

// Under --strict: a warning made a failure, its detail saying why.
void FailWarning(CheckResult* result);

std::string TextReport(const std::string& plugin, const std::vector<CheckReport>& reports,
                       const ReportStyle& style, const RunFacts& run);
// The text report's parts, for printing it as the checks run: its first line, each check's lines
// (empty for a check the style leaves out), and the summary.
std::string TextReportHeader(const std::string& plugin);
std::string TextReportLines(const CheckReport& report, const ReportStyle& style);
std::string TextReportSummary(const std::vector<CheckReport>& reports, const RunFacts& run);
// With the validator's version, the platform, the seed, and each check's round, seed and duration.
std::string JsonReport(const std::string& plugin, const std::vector<CheckReport>& reports,
                       const ReportStyle& style, const RunFacts& run);
// One testsuite, one testcase per check (and round): a failure's detail as its message, not
// applicable as skipped, a warning as a property and the first line of its system-out, the trace as
// the rest of its system-out.
std::string JunitReport(const std::string& plugin, const std::vector<CheckReport>& reports,
                        const RunFacts& run);

// The validator's version and the system it was built for: "1.0.0", "Linux x86_64".
const char* ValidatorVersion();
const char* ValidatorPlatform();
// The document when the library does not load: the run's fields, no checks, `error` saying why,
// and "ok": false.
std::string JsonLoadFailure(const std::string& plugin, const std::string& error,
                            const RunFacts& run);
// The document of --list: each check's `name` and `description`.
std::string JsonCheckList(const std::vector<const Check*>& checks);

}  // namespace quorbelix::validator
