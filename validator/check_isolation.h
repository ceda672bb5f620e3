// How `plugin-host check` keeps a faulty plugin from costing more than one check: each check, and
// learning what the plugin declares, runs in a child process (plugin-host itself, started with the
// hidden options of check_options.h) that sends its trace and result back through
// check_protocol.h; a crash, a time-out or a call at an unlisted position becomes that check's
// failure. The in-process forms run the same work here, for --in-process and for the child itself.
#pragma once

#include <optional>
#include <string>

#include "validator/check_options.h"
#include "validator/check_report.h"
#include "validator/checks/checks.h"

namespace quorbelix::validator {

// Runs one check against a freshly loaded library. A library that does not load fails every
// check, so that no selection of them can pass it.
CheckResult RunInThisProcess(const Check& check, const std::string& pluginPath,
                             const TraceSink& trace, const std::optional<Declared>& declared,
                             const std::string& undescribedWhy, const CheckSettings& settings);

// What the plugin declares, or why it cannot be told; `*loaded` says whether the library loaded.
// `loaderDone` is called once the loader is done with the library, before anything of it is
// called, so that a crash in the loader can be told from one in the plugin's code.
std::optional<Declared> LearnInThisProcess(const std::string& pluginPath, std::string* why,
                                           bool* loaded, void (*loaderDone)());

// The child's side: does the work and sends the result, then ends the process.
[[noreturn]] void RunOneForParent(const Check& check, const CheckOptions& options);
[[noreturn]] void LearnForParent(const CheckOptions& options);

// The parent's side: the same work in a child started from `program`, stopped after
// options.timeoutMilliseconds.
std::optional<Declared> LearnInChild(const CheckOptions& options, const std::string& program,
                                     std::string* why, bool* loaded);
CheckReport RunInChild(const Check& check, const CheckOptions& options, const std::string& program,
                       const std::optional<Declared>& declared, const std::string& undescribedWhy);

// "1.5 s".
std::string FormatSeconds(int milliseconds);

}  // namespace quorbelix::validator
