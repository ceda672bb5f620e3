// XML 1.0 text for the JUnit reports plugin-host check writes: whatever the bytes (a plugin's
// texts among them), the document stays well-formed, and what XML cannot hold is shown, not lost:
// a control character other than tab, line feed and carriage return, and a byte that is not
// well-formed UTF-8, as \xNN (as plugin-host writes bad input); U+FFFE, U+FFFF and a lone
// surrogate encoded in the bytes as \uFFFE, \uFFFF, \uD800. A parser reads back each text as
// written here, its line ends included.
#pragma once

#include <string>
#include <string_view>

namespace quorbelix::text_formats {

// For an attribute's value, between double quotes: tab, line feed and carriage return as
// character references, which a parser does not turn into blanks.
std::string XmlAttribute(std::string_view text);
// For character data, between tags: a carriage return as a reference, which a parser keeps.
std::string XmlContent(std::string_view text);

}  // namespace quorbelix::text_formats
