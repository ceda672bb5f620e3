/*
 * Turns check results into a text report or a JSON document. The text report is a header, the
 * lines of each check and a summary, which a caller can print one by one or have joined by
 * TextReport. The JSON is put together by hand, with names, details, errors and trace lines passed
 * through JsonString so that quoting is settled in one place. A style may hide checks, but the
 * summaries of both formats count the full list.
 */
#include "plugin_host/check_report.h"

#include <cstdio>

namespace quorbelix::plugin_host {
namespace {

struct Counts {
  int passed = 0, failed = 0, notApplicable = 0;
};

Counts Count(const std::vector<CheckReport>& reports) {
  Counts counts;
  for (const CheckReport& report : reports) {
    switch (report.result.outcome) {
      case Outcome::kPass:
        ++counts.passed;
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
  return !style.onlyFailed || report.result.outcome == Outcome::kFail;
}

// Each label is four characters wide, so that the check names after it line up in one column.
const char* Label(Outcome outcome) {
  switch (outcome) {
    case Outcome::kPass:
      return "PASS";
    case Outcome::kFail:
      return "FAIL";
    case Outcome::kNotApplicable:
      return "N/A ";
  }
  return "?   ";
}

// The length of the well-formed UTF-8 sequence at `text[0]`, or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
  // Bytes are compared as unsigned, since plain char may be signed and a byte such as 0xE2 would
  // then be negative.
  const auto byte = [&text](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  // Reads the first byte at once, so the text must not be empty; the loop condition in JsonString
  // sees to that.
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // The range allowed for the second byte, narrowed below for some lead bytes to keep out overlong
  // forms, surrogates and values above U+10FFFF. E0 80 80 fails because 80 is below A0, and F4 90
  // 80 80 because 90 is above 8F.
  unsigned char low = 0x80, high = 0xBF;
  if (lead < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, so they end in the branch that answers 0, together
  // with stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end of a sequence that
  // was cut short.
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t index = 2; index < length; ++index) {
    if (byte(index) < 0x80 || byte(index) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  while (!text.empty()) {
    const char character = text.front();
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) {
      json += "\\ufffd";
      // Only one byte is given up, and reading resumes at the next: E2 82 41 gives two replacement
      // characters and then the letter A.
      text.remove_prefix(1);
      continue;
    }
    if (length > 1) {
      json += text.substr(0, length);
    } else if (character == '"') {
      json += "\\\"";
    } else if (character == '\\') {
      json += "\\\\";
    } else if (character == '\n') {
      json += "\\n";
    } else if (character == '\r') {
      json += "\\r";
    } else if (character == '\t') {
      json += "\\t";
    } else if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(character));
      json += escaped;
    } else {
      json += character;
    }
    text.remove_prefix(length);
  }
  return json + "\"";
}

std::string TextReportHeader(const std::string& plugin) {
  return "plugin-host check " + plugin + "\n";
}

std::string TextReportLines(const CheckReport& report, const ReportStyle& style) {
  if (!Shown(report, style)) return {};
  std::string out = Label(report.result.outcome);
  out += "  " + report.name;
  if (!report.result.detail.empty()) out += ": " + report.result.detail;
  out += "\n";
  if (style.trace) {
    for (const std::string& line : report.trace) out += "        " + line + "\n";
  }
  return out;
}

std::string TextReportSummary(const std::vector<CheckReport>& reports) {
  const Counts counts = Count(reports);
  return std::to_string(reports.size()) + (reports.size() == 1 ? " check: " : " checks: ") +
         std::to_string(counts.passed) + " passed, " + std::to_string(counts.failed) + " failed, " +
         std::to_string(counts.notApplicable) + " not applicable\n";
}

std::string TextReport(const std::string& plugin, const std::vector<CheckReport>& reports,
                       const ReportStyle& style) {
  std::string out = TextReportHeader(plugin);
  for (const CheckReport& report : reports) out += TextReportLines(report, style);
  return out + TextReportSummary(reports);
}

std::string JsonReport(const std::string& plugin, const std::vector<CheckReport>& reports,
                       const ReportStyle& style) {
  std::string out = "{\n  \"plugin\": " + JsonString(plugin) + ",\n  \"checks\": [";
  bool first = true;
  for (const CheckReport& report : reports) {
    if (!Shown(report, style)) continue;
    // The comma depends on whether an entry was written before, not on the position in the list,
    // since the first reports may be hidden.
    out += first ? "\n" : ",\n";
    first = false;
    out += "    {\"name\": " + JsonString(report.name) +
           ", \"outcome\": " + JsonString(OutcomeName(report.result.outcome)) +
           ", \"detail\": " + JsonString(report.result.detail);
    if (style.trace) {
      out += ", \"trace\": [";
      for (std::size_t index = 0; index < report.trace.size(); ++index) {
        out += (index == 0 ? "" : ", ") + JsonString(report.trace[index]);
      }
      out += "]";
    }
    out += "}";
  }
  const Counts counts = Count(reports);
  // If no entry was written, the bracket closes on the same line and the array is empty.
  out += first ? "],\n" : "\n  ],\n";
  out += "  \"summary\": {\"checks\": " + std::to_string(reports.size()) +
         ", \"passed\": " + std::to_string(counts.passed) +
         ", \"failed\": " + std::to_string(counts.failed) +
         ", \"notApplicable\": " + std::to_string(counts.notApplicable) + "},\n";
  // Checks that do not apply leave this true, and so does an empty list; one failure makes it
  // false, even if the style hides nothing or everything else.
  out += std::string("  \"ok\": ") + (counts.failed == 0 ? "true" : "false") + "\n}\n";
  return out;
}

// Keeps the keys of JsonReport and adds the error, so one reader can handle both documents. Here
// "ok" is false although the failed count is 0.
std::string JsonLoadFailure(const std::string& plugin, const std::string& error) {
  return "{\n  \"plugin\": " + JsonString(plugin) + ",\n  \"error\": " + JsonString(error) +
         ",\n  \"checks\": [],\n"
         "  \"summary\": {\"checks\": 0, \"passed\": 0, \"failed\": 0, \"notApplicable\": 0},\n"
         "  \"ok\": false\n}\n";
}

std::string JsonCheckList(const std::vector<const Check*>& checks) {
  std::string out = "{\n  \"checks\": [";
  for (std::size_t index = 0; index < checks.size(); ++index) {
    out += index == 0 ? "\n" : ",\n";
    out += "    {\"name\": " + JsonString(checks[index]->name) +
           ", \"description\": " + JsonString(checks[index]->description) + "}";
  }
  return out + (checks.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace quorbelix::plugin_host
