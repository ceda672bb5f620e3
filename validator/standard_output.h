// Writing plugin-host's output, with write errors (standard output full or closed) told apart.
#pragma once

#include <string>
#include <string_view>

namespace quorbelix::validator {

// Writes `text` to standard output and flushes it; false when any of it could not be written.
bool WriteStandardOutput(std::string_view text);

// Writes the JUnit report `junit` to the file at `path`, replaced whole and never through a link;
// when it cannot be, says why on standard error, as `command` ("plugin-host check"), and returns
// false.
bool WriteJunitFile(std::string_view command, const std::string& path, std::string_view junit);

}  // namespace quorbelix::validator
