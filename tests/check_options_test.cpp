// The command line of `plugin-host check`, read without starting a process: what each option sets,
// what is refused and with which message, which checks the filters select, and that a child reads
// back exactly what its parent learnt of the plugin.
#include "validator/check_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorbelix::testing {
namespace {

using validator::CheckOptions;
using validator::ChildArguments;
using validator::Declared;
using validator::ParseCheckOptions;

std::string Joined(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const std::string& argument : arguments) joined += "[" + argument + "]";
  return joined;
}

TEST(CheckOptionsTest, EachOptionSetsItsField) {
  const struct {
    std::vector<std::string> arguments;
    std::string pluginPath;
    std::vector<std::string> filters;
    int timeoutMilliseconds;
    bool list, onlyFailed, json, trace, inProcess;
  } cases[] = {
      {{"p.so"}, "p.so", {}, 10000, false, false, false, false, false},
      {{"--only-failed", "--json", "--trace", "--in-process", "p.so"},
       "p.so",
       {},
       10000,
       false,
       true,
       true,
       true,
       true},
      {{"--list"}, "", {}, 10000, true, false, false, false, false},
      {{"--filter", "object.*", "--filter=cleanup", "p.so"},
       "p.so",
       {"object.*", "cleanup"},
       10000,
       false,
       false,
       false,
       false,
       false},
      {{"--timeout", "0.001", "p.so"}, "p.so", {}, 1, false, false, false, false, false},
      {{"--timeout=86400", "p.so"}, "p.so", {}, 86400000, false, false, false, false, false},
      {{"--timeout=1.5", "p.so"}, "p.so", {}, 1500, false, false, false, false, false},
      // After "--" a name that looks like an option is the plugin, and "=" is part of it.
      {{"--", "--json=x.so"}, "--json=x.so", {}, 10000, false, false, false, false, false},
      {{"p.so", "--filter", ""}, "p.so", {""}, 10000, false, false, false, false, false},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(Joined(expected.arguments));
    CheckOptions options;
    bool help = false;
    std::string error;
    ASSERT_TRUE(ParseCheckOptions(expected.arguments, &options, &help, &error)) << error;
    EXPECT_FALSE(help);
    EXPECT_EQ(options.pluginPath, expected.pluginPath);
    EXPECT_EQ(options.filters, expected.filters);
    EXPECT_EQ(options.timeoutMilliseconds, expected.timeoutMilliseconds);
    EXPECT_EQ(options.list, expected.list);
    EXPECT_EQ(options.onlyFailed, expected.onlyFailed);
    EXPECT_EQ(options.json, expected.json);
    EXPECT_EQ(options.trace, expected.trace);
    EXPECT_EQ(options.inProcess, expected.inProcess);
    EXPECT_TRUE(options.runOne.empty());
    EXPECT_FALSE(options.learnDescription);
    EXPECT_FALSE(options.declared.has_value());
  }
}

TEST(CheckOptionsTest, HelpStopsReadingTheRest) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"-h", "--no-such-option"}, {"p.so", "--help", "x"}}) {
    SCOPED_TRACE(Joined(arguments));
    CheckOptions options;
    bool help = false;
    std::string error;
    EXPECT_TRUE(ParseCheckOptions(arguments, &options, &help, &error));
    EXPECT_TRUE(help);
    EXPECT_EQ(error, "");
  }
}

TEST(CheckOptionsTest, RefusesABadCommandLineSayingWhy) {
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{}, "no plugin library given"},
      {{"--json"}, "no plugin library given"},
      {{""}, "the plugin library's path is empty"},
      {{"a.so", "b.so"}, "one plugin at a time: 'a.so' and 'b.so'"},
      {{"--frobnicate", "p.so"}, "unknown option '--frobnicate'"},
      {{"-x", "p.so"}, "unknown option '-x'"},
      {{"p.so", "--filter"}, "--filter needs a value"},
      {{"p.so", "--timeout"}, "--timeout needs a value"},
      {{"--json=yes", "p.so"}, "--json takes no value"},
      {{"--timeout", "0", "p.so"},
       "--timeout takes a number of seconds from 0.001 to 86400, not '0'"},
      {{"--timeout=86400.5", "p.so"},
       "--timeout takes a number of seconds from 0.001 to 86400, not '86400.5'"},
      {{"--timeout", "1s", "p.so"},
       "--timeout takes a number of seconds from 0.001 to 86400, not '1s'"},
      {{"--timeout=", "p.so"}, "--timeout takes a number of seconds from 0.001 to 86400, not ''"},
      {{"--timeout", "nan", "p.so"},
       "--timeout takes a number of seconds from 0.001 to 86400, not 'nan'"},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(Joined(expected.arguments));
    CheckOptions options;
    bool help = false;
    std::string error;
    EXPECT_FALSE(ParseCheckOptions(expected.arguments, &options, &help, &error));
    EXPECT_EQ(error, expected.error);
  }
}

TEST(CheckOptionsTest, FiltersSelectByGlobOrByPart) {
  const struct {
    std::vector<std::string> filters;
    const char* name;
    bool selected;
  } cases[] = {
      {{}, "exports.resolve", true},
      {{"cleanup"}, "exports.callee-cleanup", true},
      {{"cleanup"}, "exports.resolve", false},
      {{"object.*"}, "object.reference-count", true},
      {{"object.*"}, "factory.object", false},
      // A glob matches the whole name.
      {{"object"}, "factory.distinct-objects", true},
      {{"*object"}, "factory.distinct-objects", false},
      {{"*objects"}, "factory.distinct-objects", true},
      {{"sort.?eport"}, "sort.report", true},
      {{"sort.?eport"}, "sort.report-references", false},
      {{"*"}, "anything", true},
      // A * gives back what the rest needs, however many there are.
      {{"sort.*t"}, "sort.report", true},
      {{"*r*r*"}, "sort.report", true},
      {{"*e*e*"}, "sort.report", false},
      {{"**report**"}, "sort.report", true},
      {{"*.*-*s"}, "sort.report-references", true},
      {{"*?*?*?*?*?*?*?*?*?*?*?*?*#"}, "sort.report-references", false},
      {{"?*?"}, "ab", true},
      {{"?*?"}, "a", false},
      {{"nothing", "sort.*"}, "sort.acknowledge", true},
      {{"nothing", "else"}, "sort.acknowledge", false},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(Joined(expected.filters) + " " + expected.name);
    CheckOptions options;
    options.filters = expected.filters;
    EXPECT_EQ(validator::Selected(options, expected.name), expected.selected);
  }
}

// A child must see what its parent learnt, whatever the texts hold: blanks, an "=", a leading
// "--", an empty plugin identifier.
TEST(CheckOptionsTest, ChildReadsBackWhatItsParentLearnt) {
  const std::string plugin = "/plugins/with blanks/--odd=name.so";
  const std::vector<Declared> declarations = {
      {"", {}, {}},
      {"{5D0B8C3E-91F4-4A27-B6E8-3C1D2F405A61}",
       {"{4208E4A4-F017-495a-81AA-D650DA613F02}", "--json", "a=b", ""},
       {"{4208E4A4-F017-495a-81AA-D650DA613F02}"}},
  };
  // The run's settings too: the concurrency checks spend at most half the time-out.
  validator::CheckSettings settings;
  settings.seed = 18446744073709551615u;
  settings.threads = 3;
  settings.timeoutMilliseconds = 2005;
  for (const Declared& declared : declarations) {
    const std::vector<std::string> arguments =
        ChildArguments("sort.report", plugin, declared, "unused", settings);
    SCOPED_TRACE(Joined(arguments));
    ASSERT_EQ(arguments.front(), "check");
    CheckOptions options;
    bool help = false;
    std::string error;
    ASSERT_TRUE(
        ParseCheckOptions({arguments.begin() + 1, arguments.end()}, &options, &help, &error))
        << error;
    EXPECT_EQ(options.runOne, "sort.report");
    EXPECT_EQ(options.pluginPath, plugin);
    ASSERT_TRUE(options.declared.has_value());
    EXPECT_EQ(options.declared->pluginId, declared.pluginId);
    EXPECT_EQ(options.declared->serviceIds, declared.serviceIds);
    EXPECT_EQ(options.declared->sortServiceIds, declared.sortServiceIds);
    EXPECT_FALSE(options.learnDescription);
    EXPECT_EQ(options.settings.seed, settings.seed);
    EXPECT_EQ(options.settings.threads, settings.threads);
    EXPECT_EQ(options.settings.timeoutMilliseconds, settings.timeoutMilliseconds);
  }

  const std::vector<std::string> undescribed =
      ChildArguments("exports.resolve", plugin, std::nullopt, "GetPluginInfo crashed");
  CheckOptions options;
  bool help = false;
  std::string error;
  ASSERT_TRUE(
      ParseCheckOptions({undescribed.begin() + 1, undescribed.end()}, &options, &help, &error))
      << error;
  EXPECT_EQ(options.runOne, "exports.resolve");
  EXPECT_FALSE(options.declared.has_value());
  EXPECT_EQ(options.undescribedWhy, "GetPluginInfo crashed");
  EXPECT_EQ(options.pluginPath, plugin);

  const std::vector<std::string> learn = ChildArguments(nullptr, plugin, std::nullopt, "");
  CheckOptions learning;
  ASSERT_TRUE(ParseCheckOptions({learn.begin() + 1, learn.end()}, &learning, &help, &error))
      << error;
  EXPECT_TRUE(learning.learnDescription);
  EXPECT_TRUE(learning.runOne.empty());
  EXPECT_EQ(learning.pluginPath, plugin);
}

}  // namespace
}  // namespace quorbelix::testing
