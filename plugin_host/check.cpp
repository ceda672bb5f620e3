#include "plugin_host/check.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "host/plugin_library.h"
#include "host/recording_host.h"
#include "platform/crash_guard.h"
#include "platform/dynamic_library.h"
#include "platform/process.h"
#include "plugin_host/check_protocol.h"
#include "plugin_host/check_report.h"
#include "plugin_host/checks.h"
#include "plugin_host/standard_output.h"

namespace quorbelix::plugin_host {
namespace {

enum ExitStatus : int {
  kAllPassed = 0,
  kSomeFailed = 1,
  kUsageError = 2,
  kLibraryNotLoaded = 3,
  kOutputNotWritten = 4,
};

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
    "  --only-failed       print only the failed checks (the summary still counts all)\n"
    "  --json              print the results as one JSON document instead\n"
    "  --trace             print under each check every call between host and plugin, in order:\n"
    "                      the host's calls into the plugin, and the plugin's calls on the host's\n"
    "                      objects (interface, position, operation, texts as UTF-8)\n"
    "  --in-process        run every check in this process rather than each in a child, printing\n"
    "                      each result as it comes; a crash, a time-out or a call at an unlisted\n"
    "                      position then ends the whole run\n"
    "  --timeout SECONDS   how long one check may take before it is stopped and failed, from\n"
    "                      0.001 to 86400 (default 10); with --in-process a check that takes\n"
    "                      longer ends the run\n"
    "  --help              print this text\n"
    "\n"
    "Options that take a value also take it as --option=VALUE. The plugin is named by its full\n"
    "path: a relative PLUGIN is the file in the current folder.\n"
    "\n"
    "Exit status: 0 when no check failed, 1 when any failed, 2 for a bad command line, 3 when\n"
    "the library does not load (then no check runs), 4 when the report could not be written.\n";

// Hidden: runs the one named check in this process and prints its result for the parent.
constexpr char kRunOneOption[] = "--run-one";
// Hidden: learns what the plugin declares and prints it for the parent, which passes it on to each
// check with the options after it (--described meaning that what follows is all there is).
constexpr char kLearnOption[] = "--learn-description";
constexpr char kDescribedOption[] = "--described";
constexpr char kDeclaredPluginOption[] = "--declared-plugin";
constexpr char kDeclaredServiceOption[] = "--declared-service";
constexpr char kDeclaredSortServiceOption[] = "--declared-sort-service";
constexpr char kUndescribedOption[] = "--undescribed";

constexpr int kDefaultTimeoutMilliseconds = 10000;

struct Options {
  std::string pluginPath;
  std::vector<std::string> filters;
  bool list = false;
  bool onlyFailed = false;
  bool json = false;
  bool trace = false;
  bool inProcess = false;
  int timeoutMilliseconds = kDefaultTimeoutMilliseconds;
  // The hidden child modes, and what the parent learnt of the plugin for the child.
  std::string runOne;
  bool learnDescription = false;
  std::optional<Declared> declared;
  std::string undescribedWhy;
};

int UsageError(const std::string& message) {
  std::cerr << "plugin-host check: " << message << "\nTry 'plugin-host check --help'.\n";
  return kUsageError;
}

bool ParseTimeout(const std::string& text, int* milliseconds) {
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !(seconds >= 0.001) || seconds > 86400) {
    return false;
  }
  *milliseconds = static_cast<int>(seconds * 1000 + 0.5);
  return true;
}

// Returns false with `*error` set when the command line is wrong; `*help` asks for the usage.
bool ParseOptions(const std::vector<std::string>& arguments, Options* options, bool* help,
                  std::string* error) {
  bool optionsEnded = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    // "--option=value" is "--option value".
    std::string argument = arguments[index];
    std::optional<std::string> attached;
    const std::size_t equals = argument.find('=');
    if (!optionsEnded && argument.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      attached = argument.substr(equals + 1);
      argument.resize(equals);
    }
    auto value = [&](const char* option, std::string* into) {
      if (attached) {
        *into = *attached;
        attached.reset();
        return true;
      }
      if (index + 1 == arguments.size()) {
        *error = std::string(option) + " needs a value";
        return false;
      }
      *into = arguments[++index];
      return true;
    };
    if (optionsEnded || argument.empty() || argument[0] != '-') {
      if (argument.empty()) {
        *error = "the plugin library's path is empty";
        return false;
      }
      if (!options->pluginPath.empty()) {
        *error = "one plugin at a time: '" + options->pluginPath + "' and '" + argument + "'";
        return false;
      }
      options->pluginPath = argument;
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      *help = true;
      return true;
    } else if (argument == "--list") {
      options->list = true;
    } else if (argument == "--only-failed") {
      options->onlyFailed = true;
    } else if (argument == "--json") {
      options->json = true;
    } else if (argument == "--trace") {
      options->trace = true;
    } else if (argument == "--in-process") {
      options->inProcess = true;
    } else if (argument == "--filter") {
      std::string pattern;
      if (!value("--filter", &pattern)) return false;
      options->filters.push_back(pattern);
    } else if (argument == "--timeout") {
      std::string seconds;
      if (!value("--timeout", &seconds)) return false;
      if (!ParseTimeout(seconds, &options->timeoutMilliseconds)) {
        *error = "--timeout takes a number of seconds from 0.001 to 86400, not '" + seconds + "'";
        return false;
      }
    } else if (argument == kRunOneOption) {
      if (!value(kRunOneOption, &options->runOne)) return false;
    } else if (argument == kLearnOption) {
      options->learnDescription = true;
    } else if (argument == kDescribedOption) {
      options->declared.emplace();
    } else if (argument == kDeclaredPluginOption) {
      std::string id;
      if (!value(kDeclaredPluginOption, &id)) return false;
      options->declared.emplace().pluginId = id;
    } else if (argument == kDeclaredServiceOption) {
      std::string id;
      if (!value(kDeclaredServiceOption, &id)) return false;
      if (!options->declared) options->declared.emplace();
      options->declared->serviceIds.push_back(id);
    } else if (argument == kDeclaredSortServiceOption) {
      std::string id;
      if (!value(kDeclaredSortServiceOption, &id)) return false;
      if (!options->declared) options->declared.emplace();
      options->declared->sortServiceIds.push_back(id);
    } else if (argument == kUndescribedOption) {
      if (!value(kUndescribedOption, &options->undescribedWhy)) return false;
    } else {
      *error = "unknown option '" + argument + "'";
      return false;
    }
    if (attached) {
      *error = argument + " takes no value";
      return false;
    }
  }
  if (!options->list && options->pluginPath.empty()) {
    *error = "no plugin library given";
    return false;
  }
  return true;
}

bool GlobMatches(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (GlobMatches(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (pattern.front() != '?' && pattern.front() != name.front()) return false;
  return GlobMatches(pattern.substr(1), name.substr(1));
}

bool Selected(const Options& options, std::string_view name) {
  if (options.filters.empty()) return true;
  for (const std::string& pattern : options.filters) {
    const bool isGlob = pattern.find_first_of("*?") != std::string::npos;
    if (isGlob ? GlobMatches(pattern, name) : name.find(pattern) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

void SendUnlistedCall(const host::RecordedCall& call) {
  SendToParent(ChildMessage::kUnlisted, host::DescribePosition(call));
}

// Runs one check against a freshly loaded library. A library that does not load fails every
// check, so that no selection of them can pass it.
CheckResult RunInThisProcess(const Check& check, const std::string& pluginPath,
                             const TraceSink& trace, const std::optional<Declared>& declared,
                             const std::string& undescribedWhy) {
  host::PluginLibrary library;
  std::string error;
  if (library.Load(pluginPath, &error) == host::LoadOutcome::kNotLoaded) {
    return {Outcome::kFail, error};
  }
  const CheckContext context{library, trace, declared ? &*declared : nullptr, undescribedWhy};
  return RunCheck(check, context);
}

// What the plugin declares, or why it cannot be told; `*loaded` says whether the library loaded.
std::optional<Declared> LearnInThisProcess(const std::string& pluginPath, std::string* why,
                                           bool* loaded) {
  host::PluginLibrary library;
  *loaded = library.Load(pluginPath, why) != host::LoadOutcome::kNotLoaded;
  if (!*loaded) return std::nullopt;
  if (library.exports().GetPluginInfo == nullptr) {
    *why = "GetPluginInfo is not exported";
    return std::nullopt;
  }
  return LearnDeclared(library);
}

void ServeParent() {
  PrepareToCrashQuietly();
  host::RecordingHost::SetUnlistedSlotHandler(&SendUnlistedCall);
}

// Ends a child once its result is sent: nothing on the way out (a leak checker reporting the
// objects a check leaves alone on purpose, say) may turn a result into a failure.
[[noreturn]] void EndChild() {
  std::fflush(stdout);
  std::_Exit(0);
}

int RunOneForParent(const Options& options) {
  const Check* check = FindCheck(options.runOne);
  if (check == nullptr) return UsageError("no check named '" + options.runOne + "'");
  ServeParent();
  const TraceSink trace = [](const std::string& line) { SendToParent(ChildMessage::kTrace, line); };
  const CheckResult result =
      RunInThisProcess(*check, options.pluginPath, trace, options.declared, options.undescribedWhy);
  SendToParent(ChildMessage::kResult,
               std::string(OutcomeName(result.outcome)) + " " + result.detail);
  EndChild();
}

int LearnForParent(const Options& options) {
  ServeParent();
  std::string why;
  bool loaded = false;
  const std::optional<Declared> declared = LearnInThisProcess(options.pluginPath, &why, &loaded);
  if (!loaded) SendToParent(ChildMessage::kNotLoaded, why);
  if (!declared) {
    SendToParent(ChildMessage::kResult, std::string(OutcomeName(Outcome::kFail)) + " " + why);
    EndChild();
  }
  SendToParent(ChildMessage::kDeclaredPlugin, declared->pluginId);
  for (const std::string& id : declared->serviceIds)
    SendToParent(ChildMessage::kDeclaredService, id);
  for (const std::string& id : declared->sortServiceIds)
    SendToParent(ChildMessage::kDeclaredSortService, id);
  SendToParent(ChildMessage::kResult, OutcomeName(Outcome::kPass));
  EndChild();
}

std::string FormatSeconds(int milliseconds) {
  std::string text = std::to_string(milliseconds / 1000);
  if (milliseconds % 1000 != 0) {
    std::string fraction = std::to_string(1000 + milliseconds % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text + " s";
}

// What a child told its parent, and how it ended.
struct ChildRun {
  ChildOutcome child;
  std::optional<CheckResult> result;
  std::string unlistedCall;
  std::vector<std::string> trace;
  std::vector<std::string> pluginOutput;  // whatever else the child wrote
  Declared declared;
  std::string notLoaded;  // why the library did not load, when it did not
};

ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments,
                  int timeoutMilliseconds) {
  ChildRun run;
  run.child = RunChildProcess(program, arguments, timeoutMilliseconds);
  ChildOutput output = ParseChildOutput(run.child.output);
  run.pluginOutput = std::move(output.otherLines);
  for (auto& [kind, text] : output.messages) {
    switch (kind) {
      case ChildMessage::kTrace:
        run.trace.push_back(std::move(text));
        break;
      case ChildMessage::kUnlisted:
        run.unlistedCall = std::move(text);
        break;
      case ChildMessage::kDeclaredPlugin:
        run.declared.pluginId = std::move(text);
        break;
      case ChildMessage::kDeclaredService:
        run.declared.serviceIds.push_back(std::move(text));
        break;
      case ChildMessage::kDeclaredSortService:
        run.declared.sortServiceIds.push_back(std::move(text));
        break;
      case ChildMessage::kNotLoaded:
        run.notLoaded = std::move(text);
        break;
      case ChildMessage::kResult:
        for (Outcome outcome : {Outcome::kPass, Outcome::kFail, Outcome::kNotApplicable}) {
          const std::string name = OutcomeName(outcome);
          if (text == name || text.compare(0, name.size() + 1, name + " ") == 0) {
            run.result =
                CheckResult{outcome, text.size() > name.size() ? text.substr(name.size() + 1) : ""};
          }
        }
        break;
    }
  }
  // A result counts only from a child that then ended normally.
  if (run.child.ending != ChildOutcome::Ending::kExited || run.child.code != 0) run.result.reset();
  return run;
}

// For a child that gave no result: what is known of how it ended.
std::string WhatWentWrong(const ChildRun& run, int timeoutMilliseconds) {
  std::string detail;
  if (!run.unlistedCall.empty()) {
    return "the plugin called " + run.unlistedCall +
           ", which the contract does not list; the check was stopped there";
  }
  switch (run.child.ending) {
    case ChildOutcome::Ending::kTimedOut:
      detail = "timed out after " + FormatSeconds(timeoutMilliseconds);
      break;
    case ChildOutcome::Ending::kCrashed:
      detail = "crashed: " + run.child.description;
      break;
    case ChildOutcome::Ending::kNotStarted:
      detail = "the check's process " + run.child.description;
      break;
    case ChildOutcome::Ending::kExited:
      detail = "ended with " + run.child.description + " before giving a result";
      break;
  }
  if (!run.trace.empty()) detail += "; last seen: " + run.trace.back();
  // The last few lines the plugin itself wrote often say what went wrong.
  constexpr std::size_t kShownOutputLines = 3;
  const std::vector<std::string>& output = run.pluginOutput;
  std::string written;
  for (std::size_t index = output.size() > kShownOutputLines ? output.size() - kShownOutputLines
                                                             : 0;
       index < output.size(); ++index) {
    if (output[index].empty()) continue;
    written += (written.empty() ? "" : " | ") + output[index];
  }
  if (!written.empty()) detail += "; it wrote: " + written;
  return detail;
}

std::optional<Declared> LearnInChild(const Options& options, const std::string& program,
                                     std::string* why, bool* loaded) {
  const ChildRun run = RunChild(program, {"check", kLearnOption, "--", options.pluginPath},
                                options.timeoutMilliseconds);
  *loaded = run.notLoaded.empty();
  if (!*loaded) {
    *why = run.notLoaded;
  } else if (!run.result && !run.unlistedCall.empty()) {
    *why = "GetPluginInfo called " + run.unlistedCall + ", which the contract does not list";
  } else if (!run.result) {
    *why = "describing the plugin " + WhatWentWrong(run, options.timeoutMilliseconds);
  } else if (run.result->outcome != Outcome::kPass) {
    *why = run.result->detail;
  } else {
    return run.declared;
  }
  return std::nullopt;
}

CheckReport RunInChild(const Check& check, const Options& options, const std::string& program,
                       const std::optional<Declared>& declared, const std::string& undescribedWhy) {
  std::vector<std::string> arguments = {"check", kRunOneOption, check.name};
  if (declared) {
    arguments.insert(arguments.end(),
                     {kDescribedOption, kDeclaredPluginOption, declared->pluginId});
    for (const std::string& id : declared->serviceIds) {
      arguments.insert(arguments.end(), {kDeclaredServiceOption, id});
    }
    for (const std::string& id : declared->sortServiceIds) {
      arguments.insert(arguments.end(), {kDeclaredSortServiceOption, id});
    }
  } else {
    arguments.insert(arguments.end(), {kUndescribedOption, undescribedWhy});
  }
  arguments.insert(arguments.end(), {"--", options.pluginPath});
  ChildRun run = RunChild(program, arguments, options.timeoutMilliseconds);
  CheckReport report{check.name, {}, std::move(run.trace)};
  run.trace = report.trace;
  report.result =
      run.result ? *run.result
                 : CheckResult{Outcome::kFail, WhatWentWrong(run, options.timeoutMilliseconds)};
  return report;
}

int OutputNotWritten() {
  std::cerr << "plugin-host check: cannot write standard output\n";
  return kOutputNotWritten;
}

// `status`, once `out` is written.
int Written(const std::string& out, int status) {
  return WriteStandardOutput(out) ? status : OutputNotWritten();
}

int ListChecks(const Options& options, const std::vector<const Check*>& selected) {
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

void EndInProcessOnUnlistedCall(const host::RecordedCall& call) {
  std::fprintf(stderr,
               "plugin-host check: the plugin called %s during %s, which the contract does not "
               "list; the run ends here\n",
               host::DescribePosition(call).c_str(), checkRunning);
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

}  // namespace

int RunCheckCommand(const std::vector<std::string>& arguments) {
  Options options;
  bool help = false;
  std::string error;
  if (!ParseOptions(arguments, &options, &help, &error)) return UsageError(error);
  if (help) return Written(kUsage, kAllPassed);
  // The file in the current folder, named in full in the report and handed so to every child.
  if (!options.pluginPath.empty()) options.pluginPath = AbsolutePath(options.pluginPath);
  if (!options.runOne.empty()) return RunOneForParent(options);
  if (options.learnDescription) return LearnForParent(options);

  std::vector<const Check*> selected;
  for (const Check& check : AllChecks()) {
    if (Selected(options, check.name)) selected.push_back(&check);
  }
  if (selected.empty()) return UsageError("no check matches the filter; see --list");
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
    host::RecordingHost::SetUnlistedSlotHandler(&EndInProcessOnUnlistedCall);
  }
  // What the plugin declares is learnt once, so that a plugin whose description fails is reported
  // by the description checks, not again by every check of its services.
  std::string undescribedWhy;
  bool loaded = false;
  std::optional<Declared> declared;
  if (options.inProcess) {
    const Watchdog watchdog(options.timeoutMilliseconds, "learning the plugin's description");
    declared = LearnInThisProcess(options.pluginPath, &undescribedWhy, &loaded);
  } else {
    declared = LearnInChild(options, program, &undescribedWhy, &loaded);
  }
  if (!loaded) {
    std::cerr << "plugin-host check: " << undescribedWhy << "\n";
    if (options.json) Written(JsonLoadFailure(options.pluginPath, undescribedWhy), 0);
    return kLibraryNotLoaded;
  }
  // Printed as the checks run, so that what is known survives a check that ends the run.
  if (textInProcess && !WriteStandardOutput(TextReportHeader(options.pluginPath))) {
    return OutputNotWritten();
  }
  std::vector<CheckReport> reports;
  for (const Check* check : selected) {
    if (options.inProcess) {
      CheckReport report{check->name, {}, {}};
      const TraceSink trace = [&report](const std::string& line) { report.trace.push_back(line); };
      checkRunning = check->name;
      {
        const Watchdog watchdog(options.timeoutMilliseconds, check->name);
        report.result =
            RunInThisProcess(*check, options.pluginPath, trace, declared, undescribedWhy);
      }
      if (textInProcess && !WriteStandardOutput(TextReportLines(report, style))) {
        return OutputNotWritten();
      }
      reports.push_back(std::move(report));
    } else {
      reports.push_back(RunInChild(*check, options, program, declared, undescribedWhy));
    }
  }

  const bool anyFailed = std::any_of(reports.begin(), reports.end(), [](const CheckReport& report) {
    return report.result.outcome == Outcome::kFail;
  });
  const int status = anyFailed ? kSomeFailed : kAllPassed;
  if (textInProcess) return Written(TextReportSummary(reports), status);
  return Written(options.json ? JsonReport(options.pluginPath, reports, style)
                              : TextReport(options.pluginPath, reports, style),
                 status);
}

}  // namespace quorbelix::plugin_host
