// The oracle of XML 1.0 documents that the tests and the fuzz target of the JUnit writer hold it
// to: libxml2, a conforming parser, which refuses anything XML 1.0 does not allow as well-formed
// (bytes that are not UTF-8, a character outside its Char set, raw or as a reference, a bad name,
// an undeclared entity, unbalanced tags, a repeated attribute, text outside the root) and gives
// back the texts as a conforming parser reports them, line ends and attribute values normalized;
// beside it what the writer must not write though a parser may take it: a DTD, a version other
// than 1.0, an encoding other than UTF-8. Native builds only: libxml2 is packaged for the native
// system alone (the Windows leg holds what its programs write to the native ones, byte for byte).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorbelix::testing {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // in the order written, as UTF-8
  std::string text;  // the character data directly inside, all of it in order, as UTF-8
  std::vector<XmlElement> children;

  // The value of attribute `name`, or nullopt.
  std::optional<std::string> Attribute(std::string_view name) const;
};

// The document's root element, or nullopt with `*error` saying what is wrong and where.
std::optional<XmlElement> ParseStrictXml(std::string_view document, std::string* error);

}  // namespace quorbelix::testing
