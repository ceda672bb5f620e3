#include "platform/report_output.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quorbelix {

bool ReportFileNamed(const char* variable) {
  const char* const path = std::getenv(variable);
  return path != nullptr && *path != 0;
}

bool ReplaceReportFile(const char* variable, std::string_view contents) {
  const char* const path = std::getenv(variable);
  if (path == nullptr || *path == 0) return false;
  const std::string partial = std::string(path) + ".partial";
  std::FILE* const file = std::fopen(partial.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  if (std::fclose(file) != 0 || !written) {
    std::remove(partial.c_str());
    return false;
  }
  return std::rename(partial.c_str(), path) == 0;
}

void WriteDiagnosticLine(std::string_view line, bool fileNamed) {
  if (fileNamed) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace quorbelix
