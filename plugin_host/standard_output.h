// Writing plugin-host's output, with write errors (standard output full or closed) told apart.
#pragma once

#include <string_view>

namespace quorbelix::plugin_host {

// Writes `text` to standard output and flushes it; false when any of it could not be written.
bool WriteStandardOutput(std::string_view text);

}  // namespace quorbelix::plugin_host
