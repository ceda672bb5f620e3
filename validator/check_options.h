// The command line of `plugin-host check`: the user's options, which checks they select, and the
// hidden options by which the command hands one check (or learning the plugin's description) to a
// child process of its own, with what it learnt of the plugin. Nothing here starts a process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "validator/checks/checks.h"

namespace quorbelix::validator {

inline constexpr int kFewestThreads = 2;
inline constexpr int kMostThreads = 64;
inline constexpr int kMostRounds = 1000;

struct CheckOptions {
  std::string pluginPath;
  std::vector<std::string> filters;
  std::vector<std::string> excludes;  // --exclude: patterns as --filter's, of checks left out
  bool list = false;
  bool onlyFailed = false;
  bool strict = false;  // a warning fails its check
  bool json = false;
  bool trace = false;
  bool inProcess = false;
  int timeoutMilliseconds = kDefaultTimeoutMilliseconds;
  CheckSettings settings;  // its timeoutMilliseconds is the one above
  bool seedGiven = false;  // by --seed; otherwise the command draws one
  int repeat = 1;          // rounds of the selected checks
  bool shuffle = false;    // each round in an order of its own, drawn from its seed
  std::string junitPath;   // --junit: where to write JUnit XML too
  // The hidden child modes, and what the parent learnt of the plugin for the child.
  std::string runOne;
  bool learnDescription = false;
  std::string resultChannel;  // where a child sends its results
  std::optional<Declared> declared;
  std::string undescribedWhy;
};

// The arguments after "check". Returns false with `*error` set when the command line is wrong;
// `*help` asks for the usage.
bool ParseCheckOptions(const std::vector<std::string>& arguments, CheckOptions* options, bool* help,
                       std::string* error);

// The options a user may give (not the hidden ones), for "did you mean" on a mistyped one; an
// option the parser takes belongs here too.
const std::vector<std::string>& CheckOptionNames();

// Whether the filters select the check `name`: a pattern with * or ? must match the whole name,
// one without matches any name containing it; no filter selects every check.
bool Selected(const CheckOptions& options, std::string_view name);
// Whether an --exclude pattern, read as a filter is, matches the check `name`.
bool Excluded(const CheckOptions& options, std::string_view name);

// The arguments (after the program) of a child that runs the check `checkName` on the plugin,
// handed what the parent learnt of it: `declared`, or why it is unknown, and the run's `settings`.
// With `checkName` null the child learns the plugin's description instead. ParseCheckOptions reads
// them back.
std::vector<std::string> ChildArguments(const char* checkName, const std::string& pluginPath,
                                        const std::optional<Declared>& declared,
                                        const std::string& undescribedWhy,
                                        const CheckSettings& settings = {});

}  // namespace quorbelix::validator
