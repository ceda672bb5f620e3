#include "platform/report_output.h"

#include <windows.h>

#include "platform/windows/utf8.h"

namespace quorbelix {

// Read wide, as the system keeps it, so that a path beyond the ANSI code page arrives intact.
std::string ReportFilePath(const char* variable) {
  const std::wstring name = WideFromUtf8(variable);
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
  value.resize(length < size ? length : 0);
  return Utf8FromWide(value);
}

void WriteDiagnosticLine(std::string_view line, bool /*fileNamed*/) {
  OutputDebugStringW((WideFromUtf8(std::string(line)) + L"\n").c_str());
}

}  // namespace quorbelix
