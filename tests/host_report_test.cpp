// `plugin-host host-report`: the JSON reader it reads the host checker's report with (what JSON
// allows, and a clear refusal of the rest, bounded), the report's checks as it reads them, and the
// command's verdict and JUnit file.
#include "plugin_host/host_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
      " {\"a\": [1, -2.5e+3, true, false, null, {}, []], \"b\": \"x\\\"\\\\\\/"
      "\\b\\f\\n\\r\\t\\u00e9\\u6392\\ud834\\udd1e\\ud800z\\udc00\"}\n",
      &value, &error))
      << error;
  ASSERT_EQ(value.kind, text_formats::JsonValue::Kind::kObject);
  const text_formats::JsonValue* const a = value.Member("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->items.size(), 7u);
  EXPECT_EQ(a->items[0].text, "1");
  EXPECT_EQ(a->items[1].text, "-2.5e+3");
  EXPECT_TRUE(a->items[2].boolean);
  EXPECT_EQ(a->items[3].kind, text_formats::JsonValue::Kind::kBoolean);
  EXPECT_FALSE(a->items[3].boolean);
  EXPECT_EQ(a->items[4].kind, text_formats::JsonValue::Kind::kNull);
  EXPECT_EQ(a->items[5].kind, text_formats::JsonValue::Kind::kObject);
  EXPECT_EQ(a->items[6].kind, text_formats::JsonValue::Kind::kArray);
  // A pair of surrogates is one character; a lone one, either half, U+FFFD.
  ASSERT_NE(value.StringMember("b"), nullptr);
  EXPECT_EQ(*value.StringMember("b"),
            "x\"\\/\b\f\n\r\t\xC3\xA9\xE6\x8E\x92\xF0\x9D\x84\x9E\xEF\xBF\xBDz\xEF\xBF\xBD");
  EXPECT_EQ(value.StringMember("a"), nullptr);
  EXPECT_EQ(value.Member("c"), nullptr);
}

TEST(JsonReaderTest, RefusesWhatJsonDoesNotAllowSayingWhere) {
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "the document ends where a value was due at byte 0"},
      {"{", "a member's name was due at byte 1"},
      {"{\"a\" 1}", "':' was due at byte 5"},
      {"{\"a\": 1,}", "a member's name was due at byte 8"},
      {"[1,]", "a value was due at byte 3"},
      {"[1 2]", "',' or ']' was due at byte 3"},
      {"[] []", "text after the document at byte 3"},
      {"\"a", "a string without its closing quote at byte 2"},
      {"\"a\nb\"", "a control character in a string at byte 3"},
      {"\"\\x\"", "an unknown escape in a string at byte 3"},
      {"\"\\u12g4\"", "a \\u escape with a character that is no hexadecimal digit at byte 6"},
      {"\"\\u12", "a \\u escape cut short at byte 3"},
      {"01", "text after the document at byte 1"},
      {"1.", "a fraction without digits at byte 2"},
      {"1e+", "an exponent without digits at byte 3"},
      {"-", "a value was due at byte 1"},
      {"tru", "an unknown word at byte 0"},
      {std::string(65, '[') + std::string(65, ']'), "nesting deeper than 64 at byte 64"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    text_formats::JsonValue value;
    std::string error;
    EXPECT_FALSE(text_formats::ParseJson(testCase.text, &value, &error));
    EXPECT_EQ(error, testCase.error);
  }
  // As deep as is allowed still reads.
  text_formats::JsonValue value;
  std::string error;
  EXPECT_TRUE(text_formats::ParseJson(std::string(64, '[') + std::string(64, ']'), &value, &error))
      << error;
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
         "  \"summary\": {\"checks\": 3},\n  \"ok\": false\n}\n";
}

const char kThreeChecks[] =
    "{\"name\": \"host.one\", \"outcome\": \"pass\", \"detail\": \"fine\"},"
    "{\"name\": \"host.two\", \"outcome\": \"warning\", \"detail\": \"odd\"},"
    "{\"name\": \"host.three\", \"outcome\": \"fail\", \"detail\": \"bad \\u00e9\"},"
    "{\"name\": \"host.four\", \"outcome\": \"not applicable\", \"detail\": \"unseen\"}";

TEST(HostReportTest, TheChecksInOrderAndAnIncompleteReportAsAFailure) {
  std::vector<CheckReport> checks;
  std::string error;
  ASSERT_TRUE(plugin_host::ReadHostReport(HostReport("true", kThreeChecks), &checks, &error))
      << error;
  ASSERT_EQ(checks.size(), 4u);
  const Outcome outcomes[] = {Outcome::kPass, Outcome::kWarning, Outcome::kFail,
                              Outcome::kNotApplicable};
  const char* const names[] = {"host.one", "host.two", "host.three", "host.four"};
  for (std::size_t index = 0; index < checks.size(); ++index) {
    EXPECT_EQ(checks[index].name, names[index]);
    EXPECT_EQ(checks[index].result.outcome, outcomes[index]);
  }
  EXPECT_EQ(checks[2].result.detail, "bad \xC3\xA9");

  ASSERT_TRUE(plugin_host::ReadHostReport(HostReport("false", kThreeChecks), &checks, &error));
  ASSERT_EQ(checks.size(), 5u);
  EXPECT_EQ(checks[4].name, plugin_host::kReportCompleteCheck);
  EXPECT_EQ(checks[4].result.outcome, Outcome::kFail);
  EXPECT_NE(checks[4].result.detail.find("the library was not unloaded"), std::string::npos);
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
      {HostReport("true", "{\"name\": \"host.one\", \"outcome\": \"passed\", \"detail\": \"\"}"),
       "check 1 of the report lacks"},
      {HostReport("true", "{\"name\": \"host.one\", \"outcome\": \"pass\"}"),
       "check 1 of the report lacks"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    std::vector<CheckReport> checks;
    std::string error;
    EXPECT_FALSE(plugin_host::ReadHostReport(testCase.text, &checks, &error));
    EXPECT_NE(error.find(testCase.error), std::string::npos) << error;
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
  WriteText(report, HostReport("true", kThreeChecks));
  EXPECT_EQ(plugin_host::RunHostReportCommand({"--junit", junit, "--name", "my_host", report}), 1);
  const std::string xml = Contents(junit);
  EXPECT_NE(xml.find("<testsuites name=\"QuorbelixHostCheck\" tests=\"4\" failures=\"1\" "
                     "skipped=\"1\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<testsuite name=\"my_host\" tests=\"4\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<testcase classname=\"QuorbelixHostCheck.host\" name=\"host.three\" "
                     "time=\"0.000\">\n      <failure message=\"bad \xC3\xA9\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<property name=\"warning\" value=\"odd\"/>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("name=\"seed\""), std::string::npos) << xml;

  // No failure: 0, a warning included; 1 under --strict.
  WriteText(report, HostReport("true",
                               "{\"name\": \"host.two\", \"outcome\": \"warning\", \"detail\": "
                               "\"odd\"}"));
  EXPECT_EQ(plugin_host::RunHostReportCommand({report}), 0);
  EXPECT_EQ(plugin_host::RunHostReportCommand({"--strict", report}), 1);
  // Incomplete: 1.
  WriteText(report, HostReport("false", ""));
  EXPECT_EQ(plugin_host::RunHostReportCommand({report}), 1);

  std::remove(report.c_str());
  EXPECT_EQ(plugin_host::RunHostReportCommand({"--junit=" + junit, report}), 3);
  const std::string missing = Contents(junit);
  EXPECT_NE(missing.find("name=\"host.report\" time=\"0.000\">\n      <failure message=\"cannot "
                         "open the report &apos;host_report_test-report.json&apos;: the host did "
                         "not load the host checker"),
            std::string::npos)
      << missing;
  std::remove(junit.c_str());

  EXPECT_EQ(plugin_host::RunHostReportCommand({}), 2);
  EXPECT_EQ(plugin_host::RunHostReportCommand({"--junit"}), 2);
  EXPECT_EQ(plugin_host::RunHostReportCommand({"a.json", "b.json"}), 2);
}

}  // namespace
}  // namespace quorbelix::testing
