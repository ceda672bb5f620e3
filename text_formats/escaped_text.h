// Text from outside (a plugin's, a user's) made fit for a line of a message or a report: each
// control (C0, DEL, and the C1 controls U+0080 to U+009F), each character that reorders or hides
// text without showing itself (the bidirectional marks, embeddings, overrides and isolates, and
// the zero-width characters) and each byte that is not part of well-formed UTF-8 written as \xNN
// byte by byte, so that it can neither break the line, nor drive the terminal, nor garble or hide
// what follows it.
#pragma once

#include <string>
#include <string_view>

namespace quorbelix::text_formats {

std::string EscapeForDisplay(std::string_view text);

}  // namespace quorbelix::text_formats
