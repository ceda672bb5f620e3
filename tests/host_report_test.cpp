// `plugin-host host-report`: the JSON reader it reads the host checker's report with (what JSON
// allows, and a clear refusal of the rest, bounded), the report's checks as it reads them, and the
// command's verdict and JUnit file.
#include "plugin_host/host_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host_checker/checks.h"
#include "text_formats/json_reader.h"

namespace quorbelix::testing {
namespace {

using text_formats::JsonValue;
using text_formats::ParseJson;
using validator::CheckReport;
using validator::Outcome;

TEST(JsonReaderTest, ReadsWhatJsonAllows) {
  text_formats::JsonValue value;
  std::string error;
  ASSERT_TRUE(text_formats::ParseJson(
      " {\"a\": [1, -2.5e+3, true, false, null, {}, [], 18446744073709551615, -0], \"b\": "
      "\"x\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u6392\\ud834\\udd1e\\u0000\xE6\xBC\x94\", \"b\": 1}\n",
      &value, &error))
      << error;
  ASSERT_EQ(value.kind, text_formats::JsonValue::Kind::kObject);
  const text_formats::JsonValue* const a = value.Member("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->items.size(), 9u);
  EXPECT_EQ(a->items[0].kind, text_formats::JsonValue::Kind::kNumber);
  EXPECT_EQ(a->items[0].number, 1);
  EXPECT_EQ(a->items[1].number, -2500);
  EXPECT_TRUE(a->items[2].boolean);
  EXPECT_EQ(a->items[3].kind, text_formats::JsonValue::Kind::kBoolean);
  EXPECT_FALSE(a->items[3].boolean);
  EXPECT_EQ(a->items[4].kind, text_formats::JsonValue::Kind::kNull);
  EXPECT_EQ(a->items[5].kind, text_formats::JsonValue::Kind::kObject);
  EXPECT_EQ(a->items[6].kind, text_formats::JsonValue::Kind::kArray);
  EXPECT_EQ(a->items[7].number, 18446744073709551615.0);
  EXPECT_EQ(a->items[8].number, 0);
  // A pair of surrogates is one character; a member named twice is kept twice, the first found.
  ASSERT_EQ(value.members.size(), 3u);
  ASSERT_NE(value.StringMember("b"), nullptr);
  EXPECT_EQ(*value.StringMember("b"),
            std::string("x\"\\/\b\f\n\r\t\xC3\xA9\xE6\x8E\x92\xF0\x9D\x84\x9E\0\xE6\xBC\x94", 22));
  EXPECT_EQ(value.StringMember("a"), nullptr);
  EXPECT_EQ(value.Member("c"), nullptr);
}

// `open` `times` times, a value, and `close` as often.
std::string Nested(const std::string& open, int times, const std::string& close) {
  std::string text;
  for (int index = 0; index < times; ++index) text += open;
  text += "0";
  for (int index = 0; index < times; ++index) text += close;
  return text;
}

TEST(JsonReaderTest, RefusesWhatJsonDoesNotAllowSayingWhere) {
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "unexpected end of input; expected '[', '{', or a literal at byte 0"},
      {"{", "unexpected end of input; expected string literal at byte 1"},
      {"{\"a\" 1}", "unexpected number literal; expected ':' at byte 5"},
      {"{\"a\": 1,}", "unexpected '}'; expected string literal at byte 8"},
      {"[1,]", "unexpected ']'; expected '[', '{', or a literal at byte 3"},
      {"[1 2]", "unexpected number literal; expected ']' at byte 3"},
      {"[] []", "unexpected '['; expected end of input at byte 3"},
      {"\"a", "invalid string: missing closing quote; last read: '\"a' at byte 2"},
      {"\"a\nb\"",
       "invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n; last "
       "read: '\"a<U+000A>' at byte 2"},
      {"\"\\x\"",
       "invalid string: forbidden character after backslash; last read: '\"\\x' at byte 2"},
      {"\"\\u12g4\"",
       "invalid string: '\\u' must be followed by 4 hex digits; last read: '\"\\u12g' at byte 5"},
      {"\"\\u12",
       "invalid string: '\\u' must be followed by 4 hex digits; last read: '\"\\u12' at byte 5"},
      {"\"\\ud800z\"",
       "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: "
       "'\"\\ud800z' at byte 7"},
      {"\"\\udc00\"",
       "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF; last read: "
       "'\"\\udc00' at byte 6"},
      // Bytes that are not UTF-8 are shown escaped, as any outside text is.
      {"\"a\xFF\"", "invalid string: ill-formed UTF-8 byte; last read: '\"a\\xFF' at byte 2"},
      {"01", "unexpected number literal; expected end of input at byte 1"},
      {"1.", "invalid number; expected digit after '.'; last read: '1.' at byte 2"},
      {"1e+", "invalid number; expected digit after exponent sign; last read: '1e+' at byte 3"},
      {"-", "invalid number; expected digit after '-'; last read: '-' at byte 1"},
      {"1e400", "number overflow parsing '1e400' at byte 4"},
      {"tru", "invalid literal; last read: 'tru' at byte 3"},
      {std::string(65, '[') + std::string(65, ']'), "nesting deeper than 64 at byte 64"},
      {Nested("{\"a\": ", 65, "}"), "nesting deeper than 64 at byte 384"},
      {Nested("[{\"a\": ", 33, "}]"), "nesting deeper than 64 at byte 224"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    text_formats::JsonValue value;
    std::string error;
    EXPECT_FALSE(text_formats::ParseJson(testCase.text, &value, &error));
    EXPECT_EQ(error, testCase.error);
  }
  // As deep as is allowed still reads, in arrays, objects, and both.
  for (const std::string& deepest : {std::string(64, '[') + std::string(64, ']'),
                                     Nested("{\"a\": ", 64, "}"), Nested("[{\"a\": ", 32, "}]")}) {
    SCOPED_TRACE(deepest);
    text_formats::JsonValue value;
    std::string error;
    EXPECT_TRUE(text_formats::ParseJson(deepest, &value, &error)) << error;
  }
}

// The memory a document takes is bounded by its length and the count of its values.
TEST(JsonReaderTest, RefusesMoreValuesThanAnyReportHas) {
  // The array and its items: text_formats::kMostJsonValues values.
  std::string many = "[0";
  for (std::size_t index = 2; index < text_formats::kMostJsonValues; ++index) many += ",0";
  text_formats::JsonValue value;
  std::string error;
  EXPECT_TRUE(text_formats::ParseJson(many + "]", &value, &error)) << error;
  EXPECT_FALSE(text_formats::ParseJson(many + ",0]", &value, &error));
  EXPECT_NE(error.find("more than 100000 values"), std::string::npos) << error;
}

std::string HostReport(const char* complete, const std::string& checks) {
  return std::string("{\n  \"checker\": \"QuorbelixHostCheck\",\n  \"complete\": ") + complete +
         ",\n  \"checks\": [" + checks +
         "],\n  \"calls\": [\"call 1 (thread 1) GetPluginInfo\"],\n  \"callCount\": 1,\n"
         "  \"summary\": {\"checks\": 21},\n  \"ok\": false\n}\n";
}

std::string Entry(const std::string& name, const char* outcome, const std::string& detail) {
  return "{\"name\": \"" + name + "\", \"outcome\": \"" + outcome + "\", \"detail\": \"" + detail +
         "\"}";
}

// The checker's checks, each once in its order, passed but for those `entries` gives otherwise (an
// empty entry leaves the check out), then `more`.
std::string CheckerChecks(const std::map<std::string, std::string>& entries = {},
                          const std::string& more = "") {
  std::string checks;
  for (const char* name : host_checker::kCheckNames) {
    const auto given = entries.find(name);
    const std::string entry = given == entries.end() ? Entry(name, "pass", "fine") : given->second;
    if (!entry.empty()) checks += (checks.empty() ? "" : ",") + entry;
  }
  return checks + (more.empty() || checks.empty() ? "" : ",") + more;
}

const std::map<std::string, std::string> kFourOutcomes = {
    {"host.first-addref", Entry("host.first-addref", "warning", "odd")},
    {"host.log-write", Entry("host.log-write", "fail", "bad \\u00e9")},
    {"host.calling-convention", Entry("host.calling-convention", "not applicable", "unseen")},
};

TEST(HostReportTest, TheChecksInOrderAndAnIncompleteReportAsAFailure) {
  std::vector<CheckReport> checks;
  std::string error;
  ASSERT_TRUE(plugin_host::ReadHostReport(HostReport("true", CheckerChecks(kFourOutcomes)), &checks,
                                          &error))
      << error;
  ASSERT_EQ(checks.size(), host_checker::kCheckCount);
  for (std::size_t index = 0; index < checks.size(); ++index) {
    const std::string name = host_checker::kCheckNames[index];
    EXPECT_EQ(checks[index].name, name);
    EXPECT_EQ(checks[index].result.outcome, name == "host.first-addref" ? Outcome::kWarning
                                            : name == "host.log-write"  ? Outcome::kFail
                                            : name == "host.calling-convention"
                                                ? Outcome::kNotApplicable
                                                : Outcome::kPass);
  }
  using host_checker::Check;
  EXPECT_EQ(checks[static_cast<std::size_t>(Check::kLogWrite)].result.detail, "bad \xC3\xA9");

  ASSERT_TRUE(plugin_host::ReadHostReport(HostReport("false", CheckerChecks()), &checks, &error));
  ASSERT_EQ(checks.size(), host_checker::kCheckCount + 1);
  EXPECT_EQ(checks.back().name, plugin_host::kReportCompleteCheck);
  EXPECT_EQ(checks.back().result.outcome, Outcome::kFail);
  EXPECT_NE(checks.back().result.detail.find("the library was not unloaded"), std::string::npos);
}

TEST(HostReportTest, RefusesWhatIsNoReportOfTheHostChecker) {
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"{\"checks\": [", "the report is not JSON: "},
      {"{\"checker\": \"plugin-host check\", \"complete\": true, \"checks\": []}",
       "no report of QuorbelixHostCheck's"},
      {"{\"checker\": \"QuorbelixHostCheck\", \"checks\": []}",
       "no report of QuorbelixHostCheck's"},
      {"{\"checker\": \"QuorbelixHostCheck\", \"complete\": true, \"checks\": {}}",
       "no report of QuorbelixHostCheck's"},
      {HostReport("true", CheckerChecks({{"host.use-before-initialize",
                                          Entry("host.use-before-initialize", "passed", "")}})),
       "check 1 of the report lacks"},
      {HostReport("true", CheckerChecks({{"host.initialize-once",
                                          "{\"name\": \"host.initialize-once\", \"outcome\": "
                                          "\"pass\"}"}})),
       "check 3 of the report lacks"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    std::vector<CheckReport> checks;
    std::string error;
    EXPECT_FALSE(plugin_host::ReadHostReport(testCase.text, &checks, &error));
    EXPECT_NE(error.find(testCase.error), std::string::npos) << error;
  }
}

// A report is the checker's only when it holds the checker's checks, each once, and no other: one
// with none, fewer, a check twice or one the checker never had was not written by it.
TEST(HostReportTest, RefusesAReportWithoutTheCheckersChecksEachOnce) {
  const std::string invented = Entry("host.invented", "pass", "fine");
  const std::string prefix = "the report is no report of QuorbelixHostCheck's: ";
  const struct {
    std::string checks;
    std::string error;
  } cases[] = {
      {"",
       "it lacks the checker's host.use-before-initialize, host.use-after-uninitialize, "
       "host.initialize-once, host.uninitialize-held, host.uninitialize-before-unload and 16 "
       "more"},
      {invented,
       "it lacks the checker's host.use-before-initialize, host.use-after-uninitialize, "
       "host.initialize-once, host.uninitialize-held, host.uninitialize-before-unload and 16 "
       "more; it names checks the checker does not have: host.invented"},
      {CheckerChecks({{"host.log-write", ""}}), "it lacks the checker's host.log-write"},
      {CheckerChecks({}, invented + "," + Entry("host.\\u001b[2J", "fail", "")),
       "it names checks the checker does not have: host.invented, host.\\x1B[2J"},
      {CheckerChecks({}, Entry("host.log-write", "pass", "again")),
       "it names more than once host.log-write"},
      {CheckerChecks({{"host.log-write", ""}}, Entry("host.has-service", "pass", "again")),
       "it lacks the checker's host.log-write; it names more than once host.has-service"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.checks);
    std::vector<CheckReport> checks;
    std::string error;
    EXPECT_FALSE(plugin_host::ReadHostReport(HostReport("true", testCase.checks), &checks, &error));
    EXPECT_EQ(error, prefix + testCase.error);
    EXPECT_TRUE(checks.empty());
  }
}

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// What CI reads: the exit status, and a JUnit file whose cases are the report's checks, or one
// failing case when there is no report to read.
TEST(HostReportCommandTest, TheVerdictAndTheJunitFile) {
  const std::string report = "host_report_test-report.json";
  const std::string junit = "host_report_test-report.xml";
  WriteText(report, HostReport("true", CheckerChecks(kFourOutcomes)));
  EXPECT_EQ(plugin_host::RunHostReportCommand({"--junit", junit, "--name", "my_host", report}), 1);
  const std::string xml = Contents(junit);
  EXPECT_NE(xml.find("<testsuites name=\"QuorbelixHostCheck\" tests=\"21\" failures=\"1\" "
                     "skipped=\"1\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<testsuite name=\"my_host\" tests=\"21\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<testcase classname=\"QuorbelixHostCheck.host\" name=\"host.log-write\" "
                     "time=\"0.000\">\n      <failure message=\"bad \xC3\xA9\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<property name=\"warning\" value=\"odd\"/>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("name=\"seed\""), std::string::npos) << xml;

  // No failure: 0, a warning included; 1 under --strict.
  WriteText(report,
            HostReport("true", CheckerChecks({{"host.first-addref",
                                               Entry("host.first-addref", "warning", "odd")}})));
  EXPECT_EQ(plugin_host::RunHostReportCommand({report}), 0);
  EXPECT_EQ(plugin_host::RunHostReportCommand({"--strict", report}), 1);
  // Incomplete: 1.
  WriteText(report, HostReport("false", CheckerChecks()));
  EXPECT_EQ(plugin_host::RunHostReportCommand({report}), 1);
  // Not the checker's checks: 3, and the one case of the JUnit file says what is missing, with no
  // word of a host that did not load the checker.
  WriteText(report, HostReport("true", ""));
  EXPECT_EQ(plugin_host::RunHostReportCommand({"--junit", junit, report}), 3);
  const std::string forged = Contents(junit);
  EXPECT_NE(forged.find("<testsuite name=\"host_report_test-report.json\" tests=\"1\" "
                        "failures=\"1\""),
            std::string::npos)
      << forged;
  EXPECT_NE(forged.find("name=\"host.report\" time=\"0.000\">\n      <failure message=\"the "
                        "report is no report of QuorbelixHostCheck&apos;s: it lacks the "
                        "checker&apos;s host.use-before-initialize, "),
            std::string::npos)
      << forged;
  EXPECT_EQ(forged.find("did not load"), std::string::npos) << forged;

  std::remove(report.c_str());
  EXPECT_EQ(plugin_host::RunHostReportCommand({"--junit=" + junit, report}), 3);
  const std::string missing = Contents(junit);
  // A host stopped by its time-out before the checker wrote anything is among the causes named.
  EXPECT_NE(missing.find("name=\"host.report\" time=\"0.000\">\n      <failure message=\"cannot "
                         "open the report &apos;host_report_test-report.json&apos;: the host did "
                         "not load the host checker, ended (or was stopped) before the checker "
                         "wrote its report, or the checker could not write it there"),
            std::string::npos)
      << missing;
  std::remove(junit.c_str());

  EXPECT_EQ(plugin_host::RunHostReportCommand({}), 2);
  EXPECT_EQ(plugin_host::RunHostReportCommand({"--junit"}), 2);
  EXPECT_EQ(plugin_host::RunHostReportCommand({"a.json", "b.json"}), 2);
}

}  // namespace
}  // namespace quorbelix::testing
