// Text from outside (a plugin's, a user's) made fit for a one-line message: each control byte
// written as \xNN, so that it can neither break the line nor drive the terminal.
#pragma once

#include <string>
#include <string_view>

namespace quorbelix::plugin_host {

std::string EscapeControlBytes(std::string_view text);

}  // namespace quorbelix::plugin_host
