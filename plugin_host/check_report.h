// The report of `plugin-host check`: one line per check and a summary for people, or one JSON
// document for scripts and CI.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plugin_host/checks.h"

namespace quorbelix::plugin_host {

struct CheckReport {
  std::string name;
  CheckResult result;
  std::vector<std::string> trace;  // the check's calls, in order, as TraceSink gave them
};

struct ReportStyle {
  bool onlyFailed = false;  // leave out the checks that passed or did not apply
  bool trace = false;       // show each check's calls
};

std::string TextReport(const std::string& plugin, const std::vector<CheckReport>& reports,
                       const ReportStyle& style);
// The text report's parts, for printing it as the checks run: its first line, each check's lines
// (empty for a check the style leaves out), and the summary.
std::string TextReportHeader(const std::string& plugin);
std::string TextReportLines(const CheckReport& report, const ReportStyle& style);
std::string TextReportSummary(const std::vector<CheckReport>& reports);
std::string JsonReport(const std::string& plugin, const std::vector<CheckReport>& reports,
                       const ReportStyle& style);
// The document when the library does not load: no checks, `error` saying why, and "ok": false.
std::string JsonLoadFailure(const std::string& plugin, const std::string& error);
// The document of --list: each check's `name` and `description`.
std::string JsonCheckList(const std::vector<const Check*>& checks);

// A JSON string literal, quotes included. Bytes that are not well-formed UTF-8 become U+FFFD, so
// that the document stays valid whatever the plugin wrote.
std::string JsonString(std::string_view text);

}  // namespace quorbelix::plugin_host
