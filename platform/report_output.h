// Where a tool that runs inside its host's process (the host checker) leaves what it found: a
// file that an environment variable names, replaced whole each time (platform/file.h), and the
// system's own channel for diagnostics. The system's calls are here; what is written is the
// caller's.
#pragma once

#include <string>
#include <string_view>

namespace quorbelix {

// The path the environment variable `variable` names, as UTF-8; empty when it is unset or empty.
std::string ReportFilePath(const char* variable);

// One line of UTF-8 text, without its line end, to the system's channel for diagnostics: on
// Windows the debugger's (OutputDebugStringW), always; elsewhere standard error, only when
// `fileNamed` is false (a report file then takes the findings instead). [any thread]
void WriteDiagnosticLine(std::string_view line, bool fileNamed);

}  // namespace quorbelix
