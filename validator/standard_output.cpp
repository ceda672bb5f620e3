#include "validator/standard_output.h"

#include <cstdio>
#include <iostream>

#include "platform/file.h"
#include "text_formats/escaped_text.h"

namespace quorbelix::validator {

bool WriteStandardOutput(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written && !std::ferror(stdout);
}

bool WriteJunitFile(std::string_view command, const std::string& path, std::string_view junit) {
  const std::string why = ReplaceWholeFile(path, junit);
  if (why.empty()) return true;
  std::cerr << command << ": cannot write the JUnit report to '"
            << text_formats::EscapeForDisplay(path) << "': " << text_formats::EscapeForDisplay(why)
            << "\n";
  return false;
}

}  // namespace quorbelix::validator
