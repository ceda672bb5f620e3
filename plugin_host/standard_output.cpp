#include "plugin_host/standard_output.h"

#include <cstdio>

namespace quorbelix::plugin_host {

bool WriteStandardOutput(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written && !std::ferror(stdout);
}

}  // namespace quorbelix::plugin_host
