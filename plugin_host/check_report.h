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
std::string JsonReport(const std::string& plugin, const std::vector<CheckReport>& reports,
                       const ReportStyle& style);

// A JSON string literal, quotes included. Bytes that are not well-formed UTF-8 become U+FFFD, so
// that the document stays valid whatever the plugin wrote.
std::string JsonString(std::string_view text);

}  // namespace quorbelix::plugin_host
