// `plugin-host host-report REPORT`: the report file the host checker (QuorbelixHostCheck) wrote,
// read back for CI: its failed and warned checks printed as `plugin-host check` prints its own,
// with a summary; with --junit FILE, the same as JUnit XML; and an exit status that is 0 only when
// no check failed and the report is complete (the library was unloaded). It is what
// quorbelix_add_host_checks() runs after the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "validator/check_report.h"

namespace quorbelix::plugin_host {

// The names of the checks that stand, in the output and in JUnit, for a report left incomplete
// and for one that could not be read.
inline constexpr char kReportCompleteCheck[] = "host.report-complete";
inline constexpr char kReportCheck[] = "host.report";

// The checks of a report's text, in its order, and a failed kReportCompleteCheck after them when
// it is not complete. Returns false with `*error` saying why when the text is no report of the
// host checker's.
bool ReadHostReport(std::string_view text, std::vector<validator::CheckReport>* checks,
                    std::string* error);

// The arguments after "host-report"; the result is the process's exit status.
int RunHostReportCommand(const std::vector<std::string>& arguments);

}  // namespace quorbelix::plugin_host
