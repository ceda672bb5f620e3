#include "validator/check_report.h"

#include <cstdio>

#include "text_formats/escaped_text.h"
#include "text_formats/json_text.h"
#include "text_formats/xml_text.h"

namespace quorbelix::validator {

using text_formats::JsonString;
using text_formats::XmlAttribute;
using text_formats::XmlContent;
namespace {

// A check that passed with a warning counts among the passed and among the warnings, as a CI
// system that reads "N passed, N failed" or the JUnit file counts it.
struct Counts {
  int passed = 0, warned = 0, failed = 0, notApplicable = 0;
};

Counts Count(const std::vector<CheckReport>& reports) {
  Counts counts;
  for (const CheckReport& report : reports) {
    switch (report.result.outcome) {
      case Outcome::kPass:
        ++counts.passed;
        break;
      case Outcome::kWarning:
        ++counts.passed;
        ++counts.warned;
        break;
      case Outcome::kFail:
        ++counts.failed;
        break;
      case Outcome::kNotApplicable:
        ++counts.notApplicable;
        break;
    }
  }
  return counts;
}

bool Shown(const CheckReport& report, const ReportStyle& style) {
  const Outcome outcome = report.result.outcome;
  return !style.onlyFailed || outcome == Outcome::kFail || outcome == Outcome::kWarning;
}

const char* Label(Outcome outcome) {
  switch (outcome) {
    case Outcome::kPass:
      return "PASS";
    case Outcome::kWarning:
      return "WARN";
    case Outcome::kFail:
      return "FAIL";
    case Outcome::kNotApplicable:
      return "N/A ";
  }
  return "?   ";
}

// "the plugin wrote 3 bytes on standard output or error:", and how much of it is kept.
std::string OutputNote(const CheckReport& report) {
  std::string note = "the plugin wrote " + std::to_string(report.pluginOutputBytes) +
                     (report.pluginOutputBytes == 1 ? " byte" : " bytes") +
                     " on standard output or error";
  if (report.pluginOutput.size() < report.pluginOutputBytes) {
    note += ", the first " + std::to_string(report.pluginOutput.size()) + " of them kept";
  }
  return note;
}

}  // namespace

void FailWarning(CheckResult* result) {
  if (result->outcome != Outcome::kWarning) return;
  result->outcome = Outcome::kFail;
  result->detail += " (a failure under --strict)";
}

std::string TextReportHeader(const std::string& plugin) {
  return "plugin-host check " + text_formats::EscapeForDisplay(plugin) + "\n";
}

const char* ValidatorVersion() {
  return QUORBELIX_VALIDATOR_VERSION;
}

const char* ValidatorPlatform() {
  return QUORBELIX_VALIDATOR_PLATFORM;
}

std::string TextReportLines(const CheckReport& report, const ReportStyle& style) {
  if (!Shown(report, style)) return {};
  std::string out = Label(report.result.outcome);
  out += "  " + report.name;
  if (report.round > 1) {
    out +=
        " (round " + std::to_string(report.round) + ", seed " + std::to_string(report.seed) + ")";
  }
  // A plugin's texts are in the detail and the trace: escaped, none can start a line of its own.
  if (!report.result.detail.empty())
    out += ": " + text_formats::EscapeForDisplay(report.result.detail);
  out += "\n";
  if (report.pluginOutputBytes > 0) {
    out += "        " + OutputNote(report) + ":\n";
    std::string_view output = report.pluginOutput;
    while (!output.empty()) {
      const std::size_t end = output.find('\n');
      std::string_view line = output.substr(0, end);
      output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      out += "        | " + text_formats::EscapeForDisplay(line) + "\n";
    }
  }
  if (style.trace) {
    for (const std::string& line : report.trace)
      out += "        " + text_formats::EscapeForDisplay(line) + "\n";
  }
  return out;
}

std::string TextReportSummary(const std::vector<CheckReport>& reports, const RunFacts& run) {
  const Counts counts = Count(reports);
  return std::to_string(reports.size()) + (reports.size() == 1 ? " check: " : " checks: ") +
         std::to_string(counts.passed) + " passed, " + std::to_string(counts.failed) + " failed, " +
         std::to_string(counts.warned) + (counts.warned == 1 ? " warning, " : " warnings, ") +
         std::to_string(counts.notApplicable) + " not applicable" +
         (run.rounds > 1 ? " in " + std::to_string(run.rounds) + " rounds" : "") +
         (run.rounds > 0 ? "; seed " + std::to_string(run.seed) : "") + "\n";
}

std::string TextReport(const std::string& plugin, const std::vector<CheckReport>& reports,
                       const ReportStyle& style, const RunFacts& run) {
  std::string out = TextReportHeader(plugin);
  for (const CheckReport& report : reports) out += TextReportLines(report, style);
  return out + TextReportSummary(reports, run);
}

namespace {

// Seconds to the millisecond, as JSON and JUnit write them.
std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

}  // namespace

// The document's opening: the validator, the platform, the seed and the rounds.
std::string JsonRunFields(const RunFacts& run) {
  return "{\n  \"validator\": {\"name\": \"plugin-host check\", \"version\": " +
         text_formats::JsonString(ValidatorVersion()) +
         "},\n  \"platform\": " + text_formats::JsonString(ValidatorPlatform()) +
         ",\n  \"seed\": " + std::to_string(run.seed) +
         ",\n  \"rounds\": " + std::to_string(run.rounds) + ",\n";
}

std::string JsonReport(const std::string& plugin, const std::vector<CheckReport>& reports,
                       const ReportStyle& style, const RunFacts& run) {
  std::string out = JsonRunFields(run) + "  \"plugin\": " + text_formats::JsonString(plugin) +
                    ",\n  \"checks\": [";
  bool first = true;
  for (const CheckReport& report : reports) {
    if (!Shown(report, style)) continue;
    out += first ? "\n" : ",\n";
    first = false;
    out += "    {\"name\": " + text_formats::JsonString(report.name) +
           ", \"outcome\": " + text_formats::JsonString(OutcomeName(report.result.outcome)) +
           ", \"detail\": " + text_formats::JsonString(report.result.detail) +
           ", \"round\": " + std::to_string(report.round) +
           ", \"seed\": " + std::to_string(report.seed) +
           ", \"durationSeconds\": " + Seconds(report.seconds);
    if (report.pluginOutputBytes > 0) {
      out += ", \"output\": " + text_formats::JsonString(report.pluginOutput) +
             ", \"outputBytes\": " + std::to_string(report.pluginOutputBytes);
    }
    if (style.trace) {
      out += ", \"trace\": [";
      for (std::size_t index = 0; index < report.trace.size(); ++index) {
        out += (index == 0 ? "" : ", ") + text_formats::JsonString(report.trace[index]);
      }
      out += "]";
    }
    out += "}";
  }
  const Counts counts = Count(reports);
  out += first ? "],\n" : "\n  ],\n";
  out += "  \"summary\": {\"checks\": " + std::to_string(reports.size()) +
         ", \"passed\": " + std::to_string(counts.passed) +
         ", \"failed\": " + std::to_string(counts.failed) +
         ", \"warnings\": " + std::to_string(counts.warned) +
         ", \"notApplicable\": " + std::to_string(counts.notApplicable) + "},\n";
  out += std::string("  \"ok\": ") + (counts.failed == 0 ? "true" : "false") + "\n}\n";
  return out;
}

std::string JunitReport(const std::string& plugin, const std::vector<CheckReport>& reports,
                        const RunFacts& run) {
  const Counts counts = Count(reports);
  double seconds = 0;
  for (const CheckReport& report : reports) seconds += report.seconds;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<testsuites name=\"" + text_formats::XmlAttribute(run.tool) + "\" tests=\"" +
         std::to_string(reports.size()) + "\" failures=\"" + std::to_string(counts.failed) +
         "\" skipped=\"" + std::to_string(counts.notApplicable) + "\" time=\"" + Seconds(seconds) +
         "\">\n";
  out += "  <testsuite name=\"" + text_formats::XmlAttribute(plugin) + "\" tests=\"" +
         std::to_string(reports.size()) + "\" failures=\"" + std::to_string(counts.failed) +
         "\" errors=\"0\" skipped=\"" + std::to_string(counts.notApplicable) + "\" time=\"" +
         Seconds(seconds) + "\">\n";
  if (run.rounds > 0) {
    out += "    <properties>\n";
    out += "      <property name=\"validator-version\" value=\"" +
           text_formats::XmlAttribute(ValidatorVersion()) + "\"/>\n";
    out += "      <property name=\"platform\" value=\"" +
           text_formats::XmlAttribute(ValidatorPlatform()) + "\"/>\n";
    out += "      <property name=\"seed\" value=\"" + std::to_string(run.seed) + "\"/>\n";
    out += "      <property name=\"rounds\" value=\"" + std::to_string(run.rounds) + "\"/>\n";
    out += "    </properties>\n";
  }
  for (const CheckReport& report : reports) {
    const std::string name =
        report.name + (report.round > 1 ? " (round " + std::to_string(report.round) + ")" : "");
    const std::string group = report.name.substr(0, report.name.find('.'));
    out += "    <testcase classname=\"" + text_formats::XmlAttribute(run.tool) + "." +
           text_formats::XmlAttribute(group) + "\" name=\"" + text_formats::XmlAttribute(name) +
           "\" time=\"" + Seconds(report.seconds) + "\">\n";
    const std::string detail = text_formats::XmlAttribute(report.result.detail);
    switch (report.result.outcome) {
      case Outcome::kFail:
        out += "      <failure message=\"" + detail + "\" type=\"fail\"/>\n";
        break;
      case Outcome::kNotApplicable:
        out += "      <skipped message=\"" + detail + "\"/>\n";
        break;
      case Outcome::kWarning:
        // A pass to JUnit; the warning where CI systems show a passed case's notes.
        out += "      <properties>\n        <property name=\"warning\" value=\"" + detail +
               "\"/>\n      </properties>\n";
        break;
      case Outcome::kPass:
        break;
    }
    std::string trace;
    if (report.result.outcome == Outcome::kWarning)
      trace = "warning: " + report.result.detail + "\n";
    for (const std::string& line : report.trace) trace += line + "\n";
    out += "      <system-out>" + text_formats::XmlContent(trace) + "</system-out>\n";
    out += "    </testcase>\n";
  }
  return out + "  </testsuite>\n</testsuites>\n";
}

std::string JsonLoadFailure(const std::string& plugin, const std::string& error,
                            const RunFacts& run) {
  return JsonRunFields(run) + "  \"plugin\": " + text_formats::JsonString(plugin) +
         ",\n  \"error\": " + text_formats::JsonString(error) +
         ",\n  \"checks\": [],\n"
         "  \"summary\": {\"checks\": 0, \"passed\": 0, \"failed\": 0, \"warnings\": 0, "
         "\"notApplicable\": 0},\n"
         "  \"ok\": false\n}\n";
}

std::string JsonCheckList(const std::vector<const Check*>& checks) {
  std::string out = "{\n  \"checks\": [";
  for (std::size_t index = 0; index < checks.size(); ++index) {
    out += index == 0 ? "\n" : ",\n";
    out += "    {\"name\": " + text_formats::JsonString(checks[index]->name) +
           ", \"description\": " + text_formats::JsonString(checks[index]->description) + "}";
  }
  return out + (checks.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace quorbelix::validator
