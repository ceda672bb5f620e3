#include "platform/report_output.h"

#include <windows.h>

#include <string>

namespace quorbelix {
namespace {

std::wstring Widened(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// The variable's value as the system keeps it, wide, so that a path beyond the ANSI code page
// arrives intact; empty when unset.
std::wstring VariableValue(const char* variable) {
  const std::wstring name = Widened(variable);
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) return std::wstring();
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

}  // namespace

bool ReportFileNamed(const char* variable) {
  return !VariableValue(variable).empty();
}

bool ReplaceReportFile(const char* variable, std::string_view contents) {
  const std::wstring path = VariableValue(variable);
  if (path.empty()) return false;
  const std::wstring partial = path + L".partial";
  const HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool complete =
      WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) &&
      written == contents.size();
  CloseHandle(file);
  if (!complete) {
    DeleteFileW(partial.c_str());
    return false;
  }
  return MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void WriteDiagnosticLine(std::string_view line, bool /*fileNamed*/) {
  OutputDebugStringW((Widened(line) + L"\n").c_str());
}

}  // namespace quorbelix
