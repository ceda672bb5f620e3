#include "validator/check_options.h"

#include <cstdint>
#include <cstdlib>

#include "platform/process.h"
#include "validator/suggestion.h"

namespace quorbelix::validator {
namespace {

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
// Hidden: the child's result channel, named by its parent (platform/process.h).
constexpr char kResultChannelOption[] = "--result-channel";

bool ParseTimeout(const std::string& text, int* milliseconds) {
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !(seconds >= 0.001) || seconds > 86400) {
    return false;
  }
  *milliseconds = static_cast<int>(seconds * 1000 + 0.5);
  return true;
}

// `milliseconds` as ParseTimeout reads it: "2.500".
std::string SecondsText(int milliseconds) {
  return std::to_string(milliseconds / 1000) + "." +
         std::to_string(1000 + milliseconds % 1000).substr(1);
}

// A whole decimal number from `low` to `high`.
bool ParseNumber(const std::string& text, std::uint64_t low, std::uint64_t high,
                 std::uint64_t* number) {
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return false;
    const std::uint64_t next = value * 10 + static_cast<std::uint64_t>(digit - '0');
    if (next / 10 != value) return false;  // beyond 64 bits
    value = next;
  }
  if (value < low || value > high) return false;
  *number = value;
  return true;
}

// Greedy, with one point to come back to: the last * seen and where in the name it began. A later *
// replaces it, since whatever more the earlier one could take the later one can take as well; so a
// match takes at most (pattern length + 1) times (name length + 1) steps, never exponentially many.
bool GlobMatches(std::string_view pattern, std::string_view name) {
  std::size_t at = 0;
  std::size_t in = 0;
  std::size_t star = std::string_view::npos;
  std::size_t starIn = 0;
  while (in < name.size()) {
    if (at < pattern.size() && pattern[at] == '*') {
      star = at++;
      starIn = in;
    } else if (at < pattern.size() && (pattern[at] == '?' || pattern[at] == name[in])) {
      ++at;
      ++in;
    } else if (star != std::string_view::npos) {
      at = star + 1;
      in = ++starIn;
    } else {
      return false;
    }
  }
  while (at < pattern.size() && pattern[at] == '*') ++at;
  return at == pattern.size();
}

}  // namespace

bool ParseCheckOptions(const std::vector<std::string>& arguments, CheckOptions* options, bool* help,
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
    } else if (argument == "--strict") {
      options->strict = true;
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
    } else if (argument == "--seed") {
      std::string text;
      if (!value("--seed", &text)) return false;
      if (!ParseNumber(text, 0, UINT64_MAX, &options->settings.seed)) {
        *error = "--seed takes a whole number from 0 to 18446744073709551615, not '" + text + "'";
        return false;
      }
      options->seedGiven = true;
    } else if (argument == "--repeat") {
      std::string text;
      std::uint64_t rounds = 0;
      if (!value("--repeat", &text)) return false;
      if (!ParseNumber(text, 1, kMostRounds, &rounds)) {
        *error = "--repeat takes a whole number from 1 to " + std::to_string(kMostRounds) +
                 ", not '" + text + "'";
        return false;
      }
      options->repeat = static_cast<int>(rounds);
    } else if (argument == "--shuffle") {
      options->shuffle = true;
    } else if (argument == "--exclude") {
      std::string pattern;
      if (!value("--exclude", &pattern)) return false;
      options->excludes.push_back(pattern);
    } else if (argument == "--junit") {
      if (!value("--junit", &options->junitPath)) return false;
      if (options->junitPath.empty()) {
        *error = "--junit needs a file to write";
        return false;
      }
    } else if (argument == "--threads") {
      std::string text;
      std::uint64_t threads = 0;
      if (!value("--threads", &text)) return false;
      if (!ParseNumber(text, kFewestThreads, kMostThreads, &threads)) {
        *error = "--threads takes a whole number from " + std::to_string(kFewestThreads) + " to " +
                 std::to_string(kMostThreads) + ", not '" + text + "'";
        return false;
      }
      options->settings.threads = static_cast<int>(threads);
    } else if (argument == kRunOneOption) {
      if (!value(kRunOneOption, &options->runOne)) return false;
    } else if (argument == kResultChannelOption) {
      if (!value(kResultChannelOption, &options->resultChannel)) return false;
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
      const std::string meant = ClosestWord(argument, CheckOptionNames());
      if (!meant.empty()) *error += "; did you mean '" + meant + "'?";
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
  options->settings.timeoutMilliseconds = options->timeoutMilliseconds;
  return true;
}

const std::vector<std::string>& CheckOptionNames() {
  static const std::vector<std::string> names = {
      "--help",    "--list",       "--filter",  "--only-failed", "--json",
      "--trace",   "--in-process", "--timeout", "--seed",        "--repeat",
      "--shuffle", "--exclude",    "--junit",   "--threads",     "--strict"};
  return names;
}

namespace {

bool AnyMatches(const std::vector<std::string>& patterns, std::string_view name) {
  for (const std::string& pattern : patterns) {
    const bool isGlob = pattern.find_first_of("*?") != std::string::npos;
    if (isGlob ? GlobMatches(pattern, name) : name.find(pattern) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool Selected(const CheckOptions& options, std::string_view name) {
  return options.filters.empty() || AnyMatches(options.filters, name);
}

bool Excluded(const CheckOptions& options, std::string_view name) {
  return AnyMatches(options.excludes, name);
}

std::vector<std::string> ChildArguments(const char* checkName, const std::string& pluginPath,
                                        const std::optional<Declared>& declared,
                                        const std::string& undescribedWhy,
                                        const CheckSettings& settings) {
  if (checkName == nullptr) {
    return {"check", kResultChannelOption, kResultChannelArgument, kLearnOption, "--", pluginPath};
  }
  std::vector<std::string> arguments = {"check",
                                        kResultChannelOption,
                                        kResultChannelArgument,
                                        kRunOneOption,
                                        checkName,
                                        "--seed",
                                        std::to_string(settings.seed),
                                        "--threads",
                                        std::to_string(settings.threads),
                                        "--timeout",
                                        SecondsText(settings.timeoutMilliseconds)};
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
  arguments.insert(arguments.end(), {"--", pluginPath});
  return arguments;
}

}  // namespace quorbelix::validator
