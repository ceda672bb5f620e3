#include "validator/check_command.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <thread>

#include "hosting/plugin_library.h"
#include "platform/crash_guard.h"
#include "platform/dynamic_library.h"
#include "platform/process.h"
#include "text_formats/escaped_text.h"
#include "validator/check_isolation.h"
#include "validator/check_options.h"
#include "validator/check_report.h"
#include "validator/checks/checks.h"
#include "validator/recording_host.h"
#include "validator/standard_output.h"

namespace quorbelix::validator {
namespace {

enum ExitStatus : int {
  kAllPassed = 0,
  kSomeFailed = 1,
  kUsageError = 2,
  kLibraryNotLoaded = 3,
  kOutputNotWritten = 4,
};

constexpr char kCommand[] = "plugin-host check";

constexpr char kUsage[] =
    "Usage: plugin-host check [OPTION...] PLUGIN\n"
    "       plugin-host check --list [--filter PATTERN]...\n"
    "\n"
    "Checks the plugin library PLUGIN against what a host of the contract relies on: its six\n"
    "exports, its self-description, its initialisation, and the factory and objects of every\n"
    "service it declares. Prints one line per check (PASS, FAIL with what was seen, or N/A when\n"
    "the check does not apply) and a summary.\n"
    "\n"
    "  --list              name every check, with what a pass means, and exit\n"
    "  --filter PATTERN    run only the checks whose names match PATTERN: a pattern with * or ?\n"
    "                      must match the whole name (* any run of characters, ? any one);\n"
    "                      one without matches any name containing it. May be repeated; a\n"
    "                      check runs when any pattern matches\n"
    "  --only-failed       print only the failed checks and those with a warning (the summary\n"
    "                      still counts all)\n"
    "  --strict            fail a check that passes with a warning\n"
    "  --json              print the results as one JSON document instead\n"
    "  --trace             print under each check every call between host and plugin, in order:\n"
    "                      the host's calls into the plugin, and the plugin's calls on the host's\n"
    "                      objects (interface, position, operation, texts as UTF-8)\n"
    "  --in-process        run every check in this process rather than each in a child, printing\n"
    "                      each result as it comes; a crash, a time-out or a call at an unlisted\n"
    "                      position then ends the whole run, and what the plugin prints goes\n"
    "                      into the report unmarked, where it can pass for a result\n"
    "  --timeout SECONDS   how long one check may take before it is stopped and failed, from\n"
    "                      0.001 to 86400 (default 10); with --in-process a check that takes\n"
    "                      longer ends the run\n"
    "  --exclude PATTERN   leave out the checks whose names match PATTERN (read as --filter's);\n"
    "                      may be repeated\n"
    "  --seed N            draw every random input from seed N (default: a new seed, printed in\n"
    "                      the summary); the same seed replays the same inputs\n"
    "  --repeat N          run the checks N times (1 to 1000), round 1 on the seed, each later\n"
    "                      round on a seed of its own, printed beside its results\n"
    "  --shuffle           run each round's checks in an order drawn from the round's seed\n"
    "  --threads N         threads for the concurrency checks, from 2 to 64 (default 8)\n"
    "  --junit FILE        also write the results as JUnit XML to FILE\n"
    "  --help              print this text\n"
    "\n"
    "Options that take a value also take it as --option=VALUE. The plugin is named by its full\n"
    "path: a relative PLUGIN is the file in the current folder.\n"
    "\n"
    "Exit status: 0 when no check failed, 1 when any failed, 2 for a bad command line, 3 when\n"
    "the library does not load (then no check runs), 4 when the report could not be written,\n"
    "10 out of memory, 130 interrupted (every check's process ended with it).\n";

// `message` may quote the command line: escaped for the terminal.
int UsageError(const std::string& message) {
  std::cerr << "plugin-host check: " << text_formats::EscapeForDisplay(message)
            << "\nTry 'plugin-host check --help'.\n";
  return kUsageError;
}

int OutputNotWritten() {
  std::cerr << "plugin-host check: cannot write standard output\n";
  return kOutputNotWritten;
}

// `status`, once `out` is written.
int Written(const std::string& out, int status) {
  return WriteStandardOutput(out) ? status : OutputNotWritten();
}

int ListChecks(const CheckOptions& options, const std::vector<const Check*>& selected) {
  if (options.json) return Written(JsonCheckList(selected), kAllPassed);
  std::size_t width = 0;
  for (const Check& check : AllChecks())
    width = std::max(width, std::string_view(check.name).size());
  std::string out;
  for (const Check* check : selected) {
    out += check->name;
    out += std::string(width + 2 - std::string_view(check->name).size(), ' ');
    out += check->description;
    out += '\n';
  }
  return Written(out, kAllPassed);
}

// Under --in-process: the check now running, for the line a crash or a time-out ends the run with.
const char* volatile checkRunning = "learning the plugin's description";
bool textInProcess = false;

void EndInProcessOnUnlistedCall(const validator::RecordedCall& call) {
  std::fprintf(stderr,
               "plugin-host check: the plugin called %s during %s, which the contract does not "
               "list; the run ends here\n",
               validator::DescribePosition(call).c_str(), checkRunning);
  std::fflush(stderr);
  std::_Exit(kSomeFailed);
}

// Under --in-process a check that does not return in time cannot be stopped: it ends the run, its
// failure printed where the report would have had it.
class Watchdog {
 public:
  Watchdog(int timeoutMilliseconds, const std::string& name)
      : thread_([this, timeoutMilliseconds, name] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (ended_.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds),
                              [this] { return done_; })) {
            return;
          }
          const std::string failure =
              "timed out after " + FormatSeconds(timeoutMilliseconds) + "; the run ends here";
          if (textInProcess) {
            WriteStandardOutput("FAIL  " + name + ": " + failure + "\n");
          } else {
            std::cerr << "plugin-host check: " << name << " " << failure << "\n";
          }
          std::_Exit(kSomeFailed);
        }) {}
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

// A seed for a run given none: from the system's random source and the clock, so that two runs
// differ even where the random source does not.
std::uint64_t DrawSeed() {
  std::random_device device;
  const auto now = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  return ((std::uint64_t{device()} << 32) ^ device() ^ now) % 1000000000u;
}

// Round 1 runs on the run's own seed, so that --seed replays it; each later round on one of its
// own.
std::uint64_t RoundSeed(std::uint64_t seed, int round) {
  if (round == 1) return seed;
  std::uint64_t mixed = seed + 0x9e3779b97f4a7c15u * static_cast<std::uint64_t>(round);
  mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9u;
  mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebu;
  return (mixed ^ (mixed >> 31)) % 1000000000u;
}

// Fisher and Yates, from `seed`: the same order for the same seed on every system.
void Shuffle(std::vector<const Check*>* order, std::uint64_t seed) {
  std::uint64_t state = seed;
  for (std::size_t index = order->size(); index > 1; --index) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    std::swap((*order)[index - 1], (*order)[(state >> 33) % index]);
  }
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& arguments) {
  CheckOptions options;
  bool help = false;
  std::string error;
  if (!ParseCheckOptions(arguments, &options, &help, &error)) return UsageError(error);
  if (help) return Written(kUsage, kAllPassed);
  // The file in the current folder, named in full in the report and handed so to every child.
  if (!options.pluginPath.empty()) options.pluginPath = AbsolutePath(options.pluginPath);
  if (!options.runOne.empty()) {
    const Check* check = FindCheck(options.runOne);
    if (check == nullptr) return UsageError("no check named '" + options.runOne + "'");
    RunOneForParent(*check, options);
  }
  if (options.learnDescription) LearnForParent(options);
  // No check's process outlives an interrupted run, and the run does not end as if it passed.
  EndOnInterrupt("plugin-host check: interrupted\n");

  std::vector<const Check*> selected;
  for (const Check& check : AllChecks()) {
    if (Selected(options, check.name) && !Excluded(options, check.name)) selected.push_back(&check);
  }
  if (selected.empty()) return UsageError("no check matches the filter; see --list");
  if (!options.seedGiven) options.settings.seed = DrawSeed();
  const RunFacts run{options.settings.seed, options.repeat};
  if (options.list) return ListChecks(options, selected);

  const std::string program = options.inProcess ? std::string() : ExecutablePath();
  if (!options.inProcess && program.empty()) {
    std::cerr << "plugin-host check: cannot tell where plugin-host itself is, to run the checks "
                 "in child processes; try --in-process\n";
    return kSomeFailed;
  }
  const ReportStyle style{options.onlyFailed, options.trace};
  textInProcess = options.inProcess && !options.json;
  if (options.inProcess) {
    EndProcessOnCrash("plugin-host check: the plugin crashed during ", &checkRunning, kSomeFailed);
    validator::RecordingHost::SetUnlistedSlotHandler(&EndInProcessOnUnlistedCall);
  }
  // What the plugin declares is learnt once, so that a plugin whose description fails is reported
  // by the description checks, not again by every check of its services.
  std::string undescribedWhy;
  bool loaded = false;
  std::optional<Declared> declared;
  if (options.inProcess) {
    const Watchdog watchdog(options.timeoutMilliseconds, "learning the plugin's description");
    // A library that crashes the loader does not load: one line and the status that says so.
    const std::string loaderCrashed =
        "plugin-host check: " +
        hosting::PluginLibrary::NotLoadedMessage(options.pluginPath, "loading it crashed");
    EndProcessOnCrashInstead(loaderCrashed.c_str(), kLibraryNotLoaded);
    declared = LearnInThisProcess(options.pluginPath, &undescribedWhy, &loaded,
                                  [] { EndProcessOnCrashInstead(nullptr, 0); });
  } else {
    declared = LearnInChild(options, program, &undescribedWhy, &loaded);
  }
  if (!loaded) {
    std::cerr << "plugin-host check: " << text_formats::EscapeForDisplay(undescribedWhy) << "\n";
    if (options.json) Written(JsonLoadFailure(options.pluginPath, undescribedWhy, run), 0);
    // For a CI system, the one thing that was tried, failed.
    if (!options.junitPath.empty()) {
      CheckReport load;
      load.name = "plugin.loads";
      load.result = {Outcome::kFail, undescribedWhy};
      load.seed = run.seed;
      // Said when it cannot be written, but the status stays the one that tells why nothing ran.
      WriteJunitFile(kCommand, options.junitPath, JunitReport(options.pluginPath, {load}, run));
    }
    return kLibraryNotLoaded;
  }
  // Printed as the checks run, so that what is known survives a check that ends the run.
  if (textInProcess && !WriteStandardOutput(TextReportHeader(options.pluginPath))) {
    return OutputNotWritten();
  }
  std::vector<CheckReport> reports;
  for (int round = 1; round <= options.repeat; ++round) {
    CheckOptions roundOptions = options;
    roundOptions.settings.seed = RoundSeed(options.settings.seed, round);
    std::vector<const Check*> order = selected;
    if (options.shuffle) Shuffle(&order, roundOptions.settings.seed);
    for (const Check* check : order) {
      const auto started = std::chrono::steady_clock::now();
      CheckReport report;
      if (options.inProcess) {
        report.name = check->name;
        const TraceSink trace = [&report](const std::string& line) {
          report.trace.push_back(line);
        };
        checkRunning = check->name;
        const Watchdog watchdog(options.timeoutMilliseconds, check->name);
        report.result = RunInThisProcess(*check, options.pluginPath, trace, declared,
                                         undescribedWhy, roundOptions.settings);
      } else {
        report = RunInChild(*check, roundOptions, program, declared, undescribedWhy);
      }
      if (options.strict) FailWarning(&report.result);
      report.round = round;
      report.seed = roundOptions.settings.seed;
      report.seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      if (textInProcess && !WriteStandardOutput(TextReportLines(report, style))) {
        return OutputNotWritten();
      }
      reports.push_back(std::move(report));
    }
  }

  const bool anyFailed = std::any_of(reports.begin(), reports.end(), [](const CheckReport& report) {
    return report.result.outcome == Outcome::kFail;
  });
  int status = anyFailed ? kSomeFailed : kAllPassed;
  // A JUnit file that cannot be written is said, and its status given, after the report all the
  // same.
  if (!options.junitPath.empty() &&
      !WriteJunitFile(kCommand, options.junitPath, JunitReport(options.pluginPath, reports, run))) {
    status = kOutputNotWritten;
  }
  if (textInProcess) return Written(TextReportSummary(reports, run), status);
  return Written(options.json ? JsonReport(options.pluginPath, reports, style, run)
                              : TextReport(options.pluginPath, reports, style, run),
                 status);
}

}  // namespace quorbelix::validator
