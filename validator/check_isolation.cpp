#include "validator/check_isolation.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "hosting/plugin_library.h"
#include "platform/crash_guard.h"
#include "platform/process.h"
#include "validator/check_protocol.h"
#include "validator/out_of_memory.h"
#include "validator/recording_host.h"

namespace quorbelix::validator {

namespace {

// Loads `library` from `pluginPath` and runs the check on it; the caller decides when it unloads.
CheckResult RunOnLibrary(hosting::PluginLibrary& library, const Check& check,
                         const std::string& pluginPath, const TraceSink& trace,
                         const std::optional<Declared>& declared, const std::string& undescribedWhy,
                         const CheckSettings& settings) {
  std::string error;
  if (library.Load(pluginPath, &error) == hosting::LoadOutcome::kNotLoaded) {
    return {Outcome::kFail, error};
  }
  const CheckContext context{library, trace, declared ? &*declared : nullptr, undescribedWhy,
                             settings};
  return RunCheck(check, context);
}

}  // namespace

CheckResult RunInThisProcess(const Check& check, const std::string& pluginPath,
                             const TraceSink& trace, const std::optional<Declared>& declared,
                             const std::string& undescribedWhy, const CheckSettings& settings) {
  hosting::PluginLibrary library;
  return RunOnLibrary(library, check, pluginPath, trace, declared, undescribedWhy, settings);
}

namespace {

std::optional<Declared> LearnOnLibrary(hosting::PluginLibrary& library,
                                       const std::string& pluginPath, std::string* why,
                                       bool* loaded, void (*loaderDone)()) {
  *loaded = library.Load(pluginPath, why) != hosting::LoadOutcome::kNotLoaded;
  loaderDone();
  if (!*loaded) return std::nullopt;
  if (library.exports().GetPluginInfo == nullptr) {
    *why = "GetPluginInfo is not exported";
    return std::nullopt;
  }
  return LearnDeclared(library);
}

}  // namespace

std::optional<Declared> LearnInThisProcess(const std::string& pluginPath, std::string* why,
                                           bool* loaded, void (*loaderDone)()) {
  hosting::PluginLibrary library;
  return LearnOnLibrary(library, pluginPath, why, loaded, loaderDone);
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

namespace {

void SendUnlistedCall(const validator::RecordedCall& call) {
  SendToParent(ChildMessage::kUnlisted, validator::DescribePosition(call));
}

void ServeParent(const CheckOptions& options) {
  if (!OpenResultChannel(options.resultChannel)) {
    std::fprintf(stderr, "plugin-host check: the check's process has no result channel '%s'\n",
                 options.resultChannel.c_str());
    std::_Exit(2);
  }
  PrepareToCrashQuietly();
  // Standard error is the plugin's output here: the validator's own failure goes to the parent.
  TellOutOfMemoryBy(&SendOutOfMemoryToParent);
  validator::RecordingHost::SetUnlistedSlotHandler(&SendUnlistedCall);
}

// Ends a child once its result is sent: nothing on the way out (a leak checker reporting the
// objects a check leaves alone on purpose, say) may turn a result into a failure. What the plugin
// left buffered still reaches the parent as its output.
[[noreturn]] void EndChild() {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}

}  // namespace

[[noreturn]] void RunOneForParent(const Check& check, const CheckOptions& options) {
  ServeParent(options);
  const TraceSink trace = [](const std::string& line) { SendToParent(ChildMessage::kTrace, line); };
  // Never unloaded: the process ends with its result, and a thread the plugin left running (one
  // calling a record it kept, say) is not cut from under its own code by an unload no check asks
  // for, which would turn the check's result into a crash.
  auto* const library = new hosting::PluginLibrary;
  const CheckResult result =
      RunOnLibrary(*library, check, options.pluginPath, trace, options.declared,
                   options.undescribedWhy, options.settings);
  SendToParent(ChildMessage::kResult,
               std::string(OutcomeName(result.outcome)) + " " + result.detail);
  EndChild();
}

[[noreturn]] void LearnForParent(const CheckOptions& options) {
  ServeParent(options);
  std::string why;
  bool loaded = false;
  // Never unloaded, as a check's library is not (RunOneForParent).
  auto* const library = new hosting::PluginLibrary;
  const std::optional<Declared> declared =
      LearnOnLibrary(*library, options.pluginPath, &why, &loaded,
                     [] { SendToParent(ChildMessage::kLoaderDone, ""); });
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

namespace {

// What a child told its parent, and how it ended.
struct ChildRun {
  ChildOutcome child;
  std::optional<CheckResult> result;
  std::string unlistedCall;
  std::vector<std::string> trace;
  Declared declared;
  std::string notLoaded;  // why the library did not load, when it did not
  bool outOfMemory = false;
  bool loaderDone = false;
};

ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments,
                  int timeoutMilliseconds) {
  ChildRun run;
  run.child = RunChildProcess(program, arguments, timeoutMilliseconds);
  for (auto& [kind, text] : ParseChildMessages(run.child.results)) {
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
      case ChildMessage::kOutOfMemory:
        run.outOfMemory = true;
        break;
      case ChildMessage::kLoaderDone:
        run.loaderDone = true;
        break;
      case ChildMessage::kResult:
        for (Outcome outcome :
             {Outcome::kPass, Outcome::kWarning, Outcome::kFail, Outcome::kNotApplicable}) {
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
    case ChildOutcome::Ending::kExited:
      detail = run.outOfMemory ? "ran out of memory"
                               : "ended with " + run.child.description + " before giving a result";
      break;
    case ChildOutcome::Ending::kTimedOut:
      detail = "timed out after " + FormatSeconds(timeoutMilliseconds);
      break;
    case ChildOutcome::Ending::kCrashed:
      detail = "crashed: " + run.child.description;
      break;
    case ChildOutcome::Ending::kNotStarted:
      detail = "the check's process " + run.child.description;
      break;
  }
  if (!run.trace.empty()) detail += "; last seen: " + run.trace.back();
  return detail;
}

}  // namespace

std::optional<Declared> LearnInChild(const CheckOptions& options, const std::string& program,
                                     std::string* why, bool* loaded) {
  const ChildRun run =
      RunChild(program, ChildArguments(nullptr, options.pluginPath, std::nullopt, ""),
               options.timeoutMilliseconds);
  // A child that never heard back from the loader did not load the library, whatever ended it.
  *loaded = run.notLoaded.empty() && run.loaderDone;
  if (!run.notLoaded.empty()) {
    *why = run.notLoaded;
  } else if (!run.loaderDone) {
    *why = hosting::PluginLibrary::NotLoadedMessage(
        options.pluginPath, "loading it " + WhatWentWrong(run, options.timeoutMilliseconds));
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

CheckReport RunInChild(const Check& check, const CheckOptions& options, const std::string& program,
                       const std::optional<Declared>& declared, const std::string& undescribedWhy) {
  ChildRun run = RunChild(
      program,
      ChildArguments(check.name, options.pluginPath, declared, undescribedWhy, options.settings),
      options.timeoutMilliseconds);
  CheckReport report;
  report.name = check.name;
  report.trace = run.trace;
  report.pluginOutput = std::move(run.child.output);
  report.pluginOutputBytes = run.child.outputBytes;
  report.result =
      run.result ? *run.result
                 : CheckResult{Outcome::kFail, WhatWentWrong(run, options.timeoutMilliseconds)};
  return report;
}

}  // namespace quorbelix::validator
