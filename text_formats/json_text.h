// JSON string literals for the reports the project's tools write: plugin-host check's and the host
// checker's, which share one schema.
#pragma once

#include <string>
#include <string_view>

namespace quorbelix::text_formats {

// A JSON string literal, quotes included. Bytes that are not well-formed UTF-8 become U+FFFD, so
// that the document stays valid whatever the plugin wrote.
std::string JsonString(std::string_view text);

}  // namespace quorbelix::text_formats
