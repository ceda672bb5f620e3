#include "platform/report_output.h"

#include <cstdio>
#include <cstdlib>

namespace quorbelix {

std::string ReportFilePath(const char* variable) {
  const char* const path = std::getenv(variable);
  return path != nullptr ? path : "";
}

void WriteDiagnosticLine(std::string_view line, bool fileNamed) {
  if (fileNamed) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace quorbelix
