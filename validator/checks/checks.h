// The checks of `plugin-host check`: what any host of the contract relies on a plugin library for,
// each a function that drives the library through its exports and the recording host and says
// whether it behaved. Nothing here is particular to one plugin's services; a check learns the
// services from the plugin's own description. The checks live one file per group, named for the
// first part of their names (export_checks.cpp for exports.*); check_toolkit.h is what they share.
//
// A check may crash or hang with a faulty plugin; the runner (check_isolation.h) isolates it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hosting/plugin_library.h"

namespace quorbelix::validator {

// kWarning: passed, with something a host may want to know that the contract leaves open.
enum class Outcome { kPass, kWarning, kFail, kNotApplicable };
const char* OutcomeName(Outcome outcome);  // "pass", "warning", "fail", "not applicable"

struct CheckResult {
  Outcome outcome = Outcome::kPass;
  std::string detail;  // what was seen, in one line
};

// Receives, in order, each call the host makes into the plugin ("host: GetPluginInfo(...)") and
// each call the plugin makes on the host's objects ("  IPluginInfo[17] SetAuthor \"...\""), as it
// happens: the last line tells where a crash struck.
using TraceSink = std::function<void(const std::string& line)>;

// What a plugin declares of itself, as far as the checks need it; identifiers as UTF-8.
struct Declared {
  std::string pluginId;
  std::vector<std::string> serviceIds;
  // Those of them whose interface is ISortService, by the name their record gives or by the sort
  // service's own identifier.
  std::vector<std::string> sortServiceIds;
};

// Learns it through GetPluginInfo on a recording host. Like a check, this may crash or not return
// with a faulty plugin; the runner does it once, isolated, and hands the result to every check.
Declared LearnDeclared(const hosting::PluginLibrary& library);

inline constexpr int kDefaultThreads = 8;
inline constexpr int kDefaultTimeoutMilliseconds = 10000;

// What the command line sets for every check, and hands on to each check's child.
struct CheckSettings {
  // Every random input of a check comes from this seed and the input's own name, so that a run
  // (or one check of it, with --filter) replays from it.
  std::uint64_t seed = 0;
  int threads = kDefaultThreads;  // for the concurrency checks
  // How long the check may take before it is stopped: a check that tries again until it has seen
  // enough spends at most half of it.
  int timeoutMilliseconds = kDefaultTimeoutMilliseconds;
};

struct CheckContext {
  const hosting::PluginLibrary& library;
  const TraceSink& trace;
  const Declared* declared;    // null when the plugin's description could not be had
  std::string undescribedWhy;  // and why not, then
  CheckSettings settings;
  // Set by RunCheck for a check that needs services: those it is for, never empty.
  const std::vector<std::string>* services = nullptr;
};

// A measurement the host makes on some systems only, and why a check that needs it does not apply
// elsewhere.
struct Measurement {
  bool (*available)();
  const char* unavailableWhy;
};

enum class Services { kNone, kDeclared, kSortService };

// What a check needs before it can tell anything of a plugin. RunCheck alone decides from it
// whether the check applies, so a check that runs may take all of it as there.
struct Needs {
  std::vector<const char*> exports;  // by name, in the order a not-applicable detail names them
  // The declared services, or those of them with ISortService; GetCppObject is needed then too.
  Services services = Services::kNone;
  const Measurement* measurement = nullptr;
  // The plugin's imports of the allocation functions watched (platform/allocation_watch.h); the
  // check does not apply to a plugin whose allocations cannot be seen so.
  bool allocations = false;
};

struct Check {
  const char* name;
  const char* description;  // what a pass means
  Needs needs;
  CheckResult (*run)(const CheckContext& context);
};

// Every check, in the order they run.
const std::vector<Check>& AllChecks();
const Check* FindCheck(std::string_view name);

// The check's result, or not applicable when its needs are not met.
CheckResult RunCheck(const Check& check, const CheckContext& context);

}  // namespace quorbelix::validator
