#include "plugin_host/check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

#include "host/plugin_library.h"
#include "host/recording_host.h"
#include "platform/process.h"
#include "plugin_host/check_report.h"
#include "plugin_host/checks.h"

namespace quorbelix::plugin_host {
namespace {

enum ExitStatus : int { kAllPassed = 0, kSomeFailed = 1, kUsageError = 2 };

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
    "  --in-process        run every check in this process rather than each in a child; a crash\n"
    "                      or a call at an unlisted position then ends the whole run\n"
    "  --timeout SECONDS   how long one check may take in its child before it is stopped and\n"
    "                      failed (default 10)\n"
    "  --help              print this text\n"
    "\n"
    "Exit status: 0 when no check failed, 1 when any failed, 2 for a bad command line.\n";

// Hidden: runs the one named check in this process and prints its result for the parent.
constexpr char kRunOneOption[] = "--run-one";

// The child's lines to its parent; everything else the child writes is the plugin's own output.
constexpr std::string_view kProtocolPrefix = "@@plugin-host-check ";
constexpr std::string_view kTraceTag = "trace ";
constexpr std::string_view kUnlistedTag = "unlisted ";
constexpr std::string_view kResultTag = "result ";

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
  std::string runOne;  // the hidden child mode
};

int UsageError(const std::string& message) {
  std::cerr << "plugin-host check: " << message << "\nTry 'plugin-host check --help'.\n";
  return kUsageError;
}

bool ParseTimeout(const std::string& text, int* milliseconds) {
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !(seconds > 0) || seconds > 86400) {
    return false;
  }
  *milliseconds = static_cast<int>(seconds * 1000 + 0.5);
  return *milliseconds > 0;
}

// Returns false with `*error` set when the command line is wrong; `*help` asks for the usage.
bool ParseOptions(const std::vector<std::string>& arguments, Options* options, bool* help,
                  std::string* error) {
  bool optionsEnded = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    auto value = [&](const char* option, std::string* into) {
      if (index + 1 == arguments.size()) {
        *error = std::string(option) + " needs a value";
        return false;
      }
      *into = arguments[++index];
      return true;
    };
    if (optionsEnded || argument.empty() || argument[0] != '-') {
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
        *error = "--timeout takes a number of seconds greater than 0, not '" + seconds + "'";
        return false;
      }
    } else if (argument == kRunOneOption) {
      if (!value(kRunOneOption, &options->runOne)) return false;
    } else {
      *error = "unknown option '" + argument + "'";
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

// The protocol carries one line per message: backslashes, line ends and tabs are escaped.
std::string EscapeLine(std::string_view text) {
  std::string escaped;
  for (char character : text) {
    switch (character) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        escaped += character;
    }
  }
  return escaped;
}

std::string UnescapeLine(std::string_view text) {
  std::string plain;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] == '\\' && index + 1 < text.size()) {
      const char next = text[++index];
      plain += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      plain += text[index];
    }
  }
  return plain;
}

void SendToParent(std::string_view tag, std::string_view text) {
  std::string line(kProtocolPrefix);
  line += tag;
  line += EscapeLine(text);
  line += '\n';
  // Flushed line by line: the next call may be the one that crashes.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

void SendUnlistedCall(const host::RecordedCall& call) {
  std::string where = host::HostObjectName(call.object);
  if (call.object == host::HostObjectKind::kServiceInfo)
    where += " #" + std::to_string(call.record);
  SendToParent(kUnlistedTag, where + " at position " + std::to_string(call.slot));
}

// Runs one check against a freshly loaded library. A library that does not load fails every
// check, so that no selection of them can pass it.
CheckResult RunInThisProcess(const Check& check, const std::string& pluginPath,
                             const TraceSink& trace) {
  host::PluginLibrary library;
  std::string error;
  if (library.Load(pluginPath, &error) == host::LoadOutcome::kNotLoaded) {
    return {Outcome::kFail, error};
  }
  return check.run(library, trace);
}

int RunOneForParent(const Options& options) {
  const Check* check = FindCheck(options.runOne);
  if (check == nullptr) return UsageError("no check named '" + options.runOne + "'");
  PrepareToCrashQuietly();
  host::RecordingHost::SetUnlistedSlotHandler(&SendUnlistedCall);
  const TraceSink trace = [](const std::string& line) { SendToParent(kTraceTag, line); };
  const CheckResult result = RunInThisProcess(*check, options.pluginPath, trace);
  SendToParent(kResultTag, std::string(OutcomeName(result.outcome)) + " " + result.detail);
  return 0;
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

CheckReport RunInChild(const Check& check, const Options& options, const std::string& program) {
  const ChildOutcome child =
      RunChildProcess(program, {"check", kRunOneOption, check.name, "--", options.pluginPath},
                      options.timeoutMilliseconds);
  CheckReport report{check.name, {Outcome::kFail, ""}, {}};
  std::optional<CheckResult> result;
  std::string unlistedCall;
  std::vector<std::string> pluginOutput;
  std::size_t start = 0;
  while (start < child.output.size()) {
    std::size_t end = child.output.find('\n', start);
    if (end == std::string::npos) end = child.output.size();
    std::string_view line(child.output.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, kProtocolPrefix.size()) != kProtocolPrefix) {
      pluginOutput.emplace_back(line);
      continue;
    }
    line.remove_prefix(kProtocolPrefix.size());
    if (line.substr(0, kTraceTag.size()) == kTraceTag) {
      report.trace.push_back(UnescapeLine(line.substr(kTraceTag.size())));
    } else if (line.substr(0, kUnlistedTag.size()) == kUnlistedTag) {
      unlistedCall = UnescapeLine(line.substr(kUnlistedTag.size()));
    } else if (line.substr(0, kResultTag.size()) == kResultTag) {
      const std::string text = UnescapeLine(line.substr(kResultTag.size()));
      for (Outcome outcome : {Outcome::kPass, Outcome::kFail, Outcome::kNotApplicable}) {
        const std::string name = OutcomeName(outcome);
        if (text.compare(0, name.size() + 1, name + " ") == 0) {
          result = CheckResult{outcome, text.substr(name.size() + 1)};
        }
      }
    }
  }
  if (result && child.ending == ChildOutcome::Ending::kExited && child.code == 0) {
    report.result = *result;
    return report;
  }
  std::string& detail = report.result.detail;
  if (!unlistedCall.empty()) {
    detail = "the plugin called " + unlistedCall +
             ", which the contract does not list; the check was stopped there";
  } else if (child.ending == ChildOutcome::Ending::kTimedOut) {
    detail = "timed out after " + FormatSeconds(options.timeoutMilliseconds);
  } else if (child.ending == ChildOutcome::Ending::kCrashed) {
    detail = "crashed: " + child.description;
  } else if (child.ending == ChildOutcome::Ending::kNotStarted) {
    detail = "the check's process " + child.description;
  } else {
    detail = "ended with " + child.description + " before giving a result";
  }
  if (unlistedCall.empty() && !report.trace.empty()) {
    detail += "; last seen: " + report.trace.back();
  }
  // The last few lines the plugin itself wrote often say what went wrong.
  constexpr std::size_t kShownOutputLines = 3;
  std::string written;
  for (std::size_t index =
           pluginOutput.size() > kShownOutputLines ? pluginOutput.size() - kShownOutputLines : 0;
       index < pluginOutput.size(); ++index) {
    if (pluginOutput[index].empty()) continue;
    written += (written.empty() ? "" : " | ") + pluginOutput[index];
  }
  if (!written.empty()) detail += "; it wrote: " + written;
  return report;
}

int ListChecks(const Options& options) {
  std::size_t width = 0;
  for (const Check& check : AllChecks())
    width = std::max(width, std::string_view(check.name).size());
  std::string out;
  for (const Check& check : AllChecks()) {
    if (!Selected(options, check.name)) continue;
    out += check.name;
    out += std::string(width + 2 - std::string_view(check.name).size(), ' ');
    out += check.description;
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return kAllPassed;
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& arguments) {
  Options options;
  bool help = false;
  std::string error;
  if (!ParseOptions(arguments, &options, &help, &error)) return UsageError(error);
  if (help) {
    std::fputs(kUsage, stdout);
    return kAllPassed;
  }
  if (!options.runOne.empty()) return RunOneForParent(options);

  std::vector<const Check*> selected;
  for (const Check& check : AllChecks()) {
    if (Selected(options, check.name)) selected.push_back(&check);
  }
  if (selected.empty()) return UsageError("no check matches the filter; see --list");
  if (options.list) return ListChecks(options);

  const std::string program = options.inProcess ? std::string() : ExecutablePath();
  if (!options.inProcess && program.empty()) {
    std::cerr << "plugin-host check: cannot tell where plugin-host itself is, to run the checks "
                 "in child processes; try --in-process\n";
    return kSomeFailed;
  }
  std::vector<CheckReport> reports;
  for (const Check* check : selected) {
    if (options.inProcess) {
      CheckReport report{check->name, {}, {}};
      const TraceSink trace = [&report](const std::string& line) { report.trace.push_back(line); };
      report.result = RunInThisProcess(*check, options.pluginPath, trace);
      reports.push_back(std::move(report));
    } else {
      reports.push_back(RunInChild(*check, options, program));
    }
  }

  const ReportStyle style{options.onlyFailed, options.trace};
  const std::string out = options.json ? JsonReport(options.pluginPath, reports, style)
                                       : TextReport(options.pluginPath, reports, style);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  for (const CheckReport& report : reports) {
    if (report.result.outcome == Outcome::kFail) return kSomeFailed;
  }
  return kAllPassed;
}

}  // namespace quorbelix::plugin_host
