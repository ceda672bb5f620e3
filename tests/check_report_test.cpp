// The validator's reports: JSON strings that stay valid whatever the plugin wrote, and the text
// report's lines and summary.
#include "validator/check_report.h"

#include <gtest/gtest.h>

#include <string>

#include "text_formats/json_text.h"

namespace quorbelix::testing {
namespace {

using text_formats::JsonString;
using validator::CheckReport;
using validator::Outcome;

TEST(JsonStringTest, EscapesWhatJsonRequiresAndKeepsUtf8) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"line\nend\r\ttab", "\"line\\nend\\r\\ttab\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
      {"演示", "\"演示\""},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.json);
    EXPECT_EQ(text_formats::JsonString(testCase.text), testCase.json);
  }
}

TEST(JsonStringTest, ReplacesMalformedUtf8) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"\xFF", "\"\\ufffd\""},
      {"a\x80z", "\"a\\ufffdz\""},
      {"\xC3", "\"\\ufffd\""},                                   // cut short at the end
      {"\xC0\xAF", "\"\\ufffd\\ufffd\""},                        // overlong
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // a surrogate
      {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // beyond U+10FFFF
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.json);
    EXPECT_EQ(text_formats::JsonString(testCase.text), testCase.json);
  }
}

CheckReport Report(const char* name, Outcome outcome, const char* detail,
                   std::vector<std::string> trace = {}) {
  // Fields not set here keep the defaults of CheckReport, which is where the JSON tests get their
  // "round": 1, "seed": 0 and "durationSeconds": 0.000.
  CheckReport report;
  report.name = name;
  report.result.outcome = outcome;
  report.result.detail = detail;
  report.trace = std::move(trace);
  return report;
}

std::vector<CheckReport> Reports() {
  return {Report("first.check", Outcome::kPass, "fine", {"host: GetPluginInfo(IPluginInfo)"}),
          Report("second.check", Outcome::kFail, "saw \"this\""),
          Report("third.check", Outcome::kNotApplicable, "no service"),
          Report("fourth.check", Outcome::kWarning, "fine; warning: cut <short>", {"host: Sort"})};
}

// A warned check is among the passed (what "N passed, N failed" tells a CI system) and counted
// apart as well.
TEST(TextReportTest, OneLinePerCheckAndASummary) {
  EXPECT_EQ(validator::TextReport("p.so", Reports(), {}, {42, 1}),
            "plugin-host check p.so\n"
            "PASS  first.check: fine\n"
            "FAIL  second.check: saw \"this\"\n"
            "N/A   third.check: no service\n"
            "WARN  fourth.check: fine; warning: cut <short>\n"
            "4 checks: 2 passed, 1 failed, 1 warning, 1 not applicable; seed 42\n");
  EXPECT_EQ(validator::TextReportSummary({Reports()[0]}, {42, 3}),
            "1 check: 1 passed, 0 failed, 0 warnings, 0 not applicable in 3 rounds; seed 42\n");
}

TEST(TextReportTest, OnlyFailedKeepsWarningsAndStillCountsEveryCheck) {
  EXPECT_EQ(validator::TextReport("p.so", Reports(), {true, false}, {42, 1}),
            "plugin-host check p.so\n"
            "FAIL  second.check: saw \"this\"\n"
            "WARN  fourth.check: fine; warning: cut <short>\n"
            "4 checks: 2 passed, 1 failed, 1 warning, 1 not applicable; seed 42\n");
}

// Where CI systems show a passed case's notes: a property, and the first line of system-out,
// before the trace; escaped as any text of the file.
TEST(JunitReportTest, AWarningIsAPassThatCarriesItsText) {
  const std::string xml = validator::JunitReport("p.so", Reports(), {42, 1});
  EXPECT_NE(xml.find("<testsuite name=\"p.so\" tests=\"4\" failures=\"1\" errors=\"0\" "
                     "skipped=\"1\""),
            std::string::npos);
  const std::size_t at = xml.find("name=\"fourth.check\"");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(
      xml.substr(at, xml.find("</testcase>", at) - at),
      "name=\"fourth.check\" time=\"0.000\">\n"
      "      <properties>\n"
      "        <property name=\"warning\" value=\"fine; warning: cut &lt;short&gt;\"/>\n"
      "      </properties>\n"
      "      <system-out>warning: fine; warning: cut &lt;short&gt;\nhost: Sort\n</system-out>\n"
      "    ");
  // The other cases carry no warning.
  EXPECT_EQ(xml.find("name=\"warning\""), xml.rfind("name=\"warning\""));
}

// What every document opens with: the validator, the platform, the seed and the rounds.
std::string Preamble() {
  return std::string("  \"validator\": {\"name\": \"plugin-host check\", \"version\": \"") +
         validator::ValidatorVersion() + "\"},\n  \"platform\": \"" +
         validator::ValidatorPlatform() + "\",\n  \"seed\": 42,\n  \"rounds\": 1,\n";
}

// What the plugin wrote comes under its check, apart from the result, line by line with control
// bytes escaped, and says how much of it was kept.
TEST(TextReportTest, ThePluginsOutputUnderItsCheck) {
  CheckReport wrote = Report("chatty.check", Outcome::kPass, "fine");
  wrote.pluginOutput = "bye\r\nPASS  forged\x1b[2J";
  wrote.pluginOutputBytes = wrote.pluginOutput.size();
  EXPECT_EQ(validator::TextReportLines(wrote, {}),
            "PASS  chatty.check: fine\n"
            "        the plugin wrote 21 bytes on standard output or error:\n"
            "        | bye\n"
            "        | PASS  forged\\x1B[2J\n");
  wrote.pluginOutputBytes = 1;
  wrote.pluginOutput = "x";
  EXPECT_EQ(validator::TextReportLines(wrote, {}),
            "PASS  chatty.check: fine\n"
            "        the plugin wrote 1 byte on standard output or error:\n"
            "        | x\n");
  wrote.pluginOutputBytes = 5242880;
  EXPECT_EQ(validator::TextReportLines(wrote, {}),
            "PASS  chatty.check: fine\n"
            "        the plugin wrote 5242880 bytes on standard output or error, the first 1 of "
            "them kept:\n"
            "        | x\n");
  EXPECT_NE(validator::JsonReport("p.so", {wrote}, {}, {42, 1})
                .find("\"output\": \"x\", \"outputBytes\": 5242880}"),
            std::string::npos);
}

// A plugin's texts in a detail, the trace and its output: no line of the report that they
// influence starts anywhere but where the report starts it, and no control or stray byte is left.
TEST(TextReportTest, ThePluginsTextsCannotStartALineOrDriveTheTerminal) {
  const std::string forged = "x\nPASS  forged.check: fine\r\x1B[2J\xC2\x9B\xFF\xED\xA0\x80 演示";
  CheckReport report =
      Report("sort.report", Outcome::kFail, "", {"ILog[3] Write \"" + forged + "\""});
  report.result.detail = "wrote \"" + forged + "\"";
  report.pluginOutput = forged + "\n";
  report.pluginOutputBytes = report.pluginOutput.size();
  const std::string text = validator::TextReport("/p/" + forged, {report}, {false, true}, {42, 1});
  const std::string shown =
      "x\\x0APASS  forged.check: fine\\x0D\\x1B[2J\\xC2\\x9B\\xFF\\xED\\xA0\\x80 演示";
  EXPECT_EQ(
      text,
      "plugin-host check /p/" + shown +
          "\n"
          "FAIL  sort.report: wrote \"" +
          shown +
          "\"\n"
          "        the plugin wrote " +
          std::to_string(report.pluginOutputBytes) +
          " bytes on standard output or error:\n"
          "        | x\n"
          "        | PASS  forged.check: fine\\x0D\\x1B[2J\\xC2\\x9B\\xFF\\xED\\xA0\\x80 演示\n"
          "        ILog[3] Write \"" +
          shown +
          "\"\n"
          "1 check: 0 passed, 1 failed, 0 warnings, 0 not applicable; seed 42\n");
}

TEST(JsonReportTest, OneDocumentWithTraceWhenAsked) {
  EXPECT_EQ(validator::JsonReport("p.so", {Reports()[0], Reports()[1]}, {false, true}, {42, 1}),
            "{\n" + Preamble() +
                "  \"plugin\": \"p.so\",\n"
                "  \"checks\": [\n"
                "    {\"name\": \"first.check\", \"outcome\": \"pass\", \"detail\": \"fine\", "
                "\"round\": 1, \"seed\": 0, \"durationSeconds\": 0.000, "
                "\"trace\": [\"host: GetPluginInfo(IPluginInfo)\"]},\n"
                "    {\"name\": \"second.check\", \"outcome\": \"fail\", \"detail\": "
                "\"saw \\\"this\\\"\", \"round\": 1, \"seed\": 0, \"durationSeconds\": 0.000, "
                "\"trace\": []}\n"
                "  ],\n"
                "  \"summary\": {\"checks\": 2, \"passed\": 1, \"failed\": 1, \"warnings\": 0, "
                "\"notApplicable\": 0},\n"
                "  \"ok\": false\n"
                "}\n");
}

TEST(JsonReportTest, AWarningHasItsOutcomeAndItsCount) {
  const std::string json = validator::JsonReport("p.so", Reports(), {}, {42, 1});
  EXPECT_NE(json.find("{\"name\": \"fourth.check\", \"outcome\": \"warning\", \"detail\": "
                      "\"fine; warning: cut <short>\""),
            std::string::npos);
  EXPECT_NE(json.find("\"summary\": {\"checks\": 4, \"passed\": 2, \"failed\": 1, \"warnings\": 1, "
                      "\"notApplicable\": 1},\n  \"ok\": false"),
            std::string::npos);
}

TEST(JsonReportTest, NoChecksShownIsStillADocument) {
  EXPECT_EQ(validator::JsonReport("p.so", {Reports()[0]}, {true, false}, {42, 1}),
            "{\n" + Preamble() +
                "  \"plugin\": \"p.so\",\n"
                "  \"checks\": [],\n"
                "  \"summary\": {\"checks\": 1, \"passed\": 1, \"failed\": 0, \"warnings\": 0, "
                "\"notApplicable\": 0},\n"
                "  \"ok\": true\n"
                "}\n");
}

}  // namespace
}  // namespace quorbelix::testing
