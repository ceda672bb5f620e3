// Where a tool that runs inside its host's process (the host checker) leaves what it found: a
// file that an environment variable names, replaced whole each time, and the system's own channel
// for diagnostics. The system's calls are here; what is written is the caller's.
#pragma once

#include <string_view>

namespace quorbelix {

// Whether the environment variable `variable` names a file (is set and not empty).
bool ReportFileNamed(const char* variable);

// Replaces the file that `variable` names with `contents`: written beside it first and then
// renamed over it, so that a reader, or a process that dies meanwhile, never leaves half a
// document. False when the variable is unset or the file cannot be written. [any thread, one at
// a time]
bool ReplaceReportFile(const char* variable, std::string_view contents);

// One line of UTF-8 text, without its line end, to the system's channel for diagnostics: on
// Windows the debugger's (OutputDebugStringW), always; elsewhere standard error, only when
// `fileNamed` is false (a report file then takes the findings instead). [any thread]
void WriteDiagnosticLine(std::string_view line, bool fileNamed);

}  // namespace quorbelix
