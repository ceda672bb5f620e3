// The checks of `plugin-host check`: what any host of the contract relies on a plugin library for,
// each a function that drives the library through its exports and the recording host and says
// whether it behaved. Nothing here is particular to one plugin's services; a check learns the
// services from the plugin's own description.
//
// A check may crash or hang with a faulty plugin; the runner (check.h) isolates it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/plugin_library.h"

namespace quorbelix::plugin_host {

enum class Outcome { kPass, kFail, kNotApplicable };
const char* OutcomeName(Outcome outcome);  // "pass", "fail", "not applicable"

struct CheckResult {
  Outcome outcome = Outcome::kPass;
  std::string detail;  // what was seen, in one line
};

// Receives, in order, each call the host makes into the plugin ("host: GetPluginInfo(...)") and
// each call the plugin makes on the host's objects ("  IPluginInfo[17] SetAuthor \"...\""), as it
// happens: the last line tells where a crash struck.
using TraceSink = std::function<void(const std::string& line)>;

struct Check {
  const char* name;
  const char* description;  // what a pass means
  CheckResult (*run)(const host::PluginLibrary& library, const TraceSink& trace);
};

// Every check, in the order they run.
const std::vector<Check>& AllChecks();
const Check* FindCheck(std::string_view name);

}  // namespace quorbelix::plugin_host
