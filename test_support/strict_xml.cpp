#include "test_support/strict_xml.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <memory>

namespace quorbelix::testing {
namespace {

std::string Text(const xmlChar* text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// The parser's first error, its message and place; the later ones follow from it.
void KeepFirstError(void* kept, xmlErrorPtr found) {
  auto* const error = static_cast<std::string*>(kept);
  if (!error->empty() || found == nullptr || found->level < XML_ERR_ERROR) return;
  std::string message = found->message == nullptr ? "not well-formed" : found->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  *error = message + " at line " + std::to_string(found->line) + ", column " +
           std::to_string(found->int2);
}

// An element of the tree as the tests read it; its depth is bounded by libxml2's (256).
XmlElement Element(const xmlNode* node) {
  XmlElement element;
  element.name = node->ns != nullptr && node->ns->prefix != nullptr
                     ? Text(node->ns->prefix) + ":" + Text(node->name)
                     : Text(node->name);
  for (const xmlAttr* attribute = node->properties; attribute != nullptr;
       attribute = attribute->next) {
    const std::unique_ptr<xmlChar, decltype(xmlFree)> value(
        xmlNodeListGetString(node->doc, attribute->children, 1), xmlFree);
    element.attributes.emplace_back(Text(attribute->name), Text(value.get()));
  }
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) {
      element.children.push_back(Element(child));
    } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      element.text += Text(child->content);
    }
  }
  return element;
}

}  // namespace

std::optional<std::string> XmlElement::Attribute(std::string_view wanted) const {
  for (const auto& [name, value] : attributes) {
    if (name == wanted) return value;
  }
  return std::nullopt;
}

std::optional<XmlElement> ParseStrictXml(std::string_view document, std::string* error) {
  if (document.size() > INT_MAX) {
    *error = "a document too long for the parser";
    return std::nullopt;
  }
  error->clear();
  // Read as its first bytes or its declaration say, which must both be UTF-8 (or say nothing).
  if (document.size() >= 4) {
    const xmlCharEncoding detected =
        xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(document.data()), 4);
    if (detected != XML_CHAR_ENCODING_NONE && detected != XML_CHAR_ENCODING_UTF8) {
      *error = "a document that begins in an encoding other than UTF-8";
      return std::nullopt;
    }
  }
  const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(),
                                                                            xmlFreeParserCtxt);
  // No network, no recovery: a document either is well-formed or is refused.
  xmlSetStructuredErrorFunc(error, KeepFirstError);
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> tree(
      parser == nullptr
          ? nullptr
          : xmlCtxtReadMemory(parser.get(), document.data(), static_cast<int>(document.size()),
                              nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA),
      xmlFreeDoc);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (tree == nullptr || !parser->wellFormed) {
    if (error->empty()) *error = "not well-formed";
    return std::nullopt;
  }
  if (tree->intSubset != nullptr || tree->extSubset != nullptr) {
    *error = "a DTD, which no report holds";
  } else if (tree->version != nullptr && Text(tree->version) != "1.0") {
    *error = "version " + Text(tree->version) + ", where 1.0 was due";
  } else if (tree->encoding != nullptr && Text(tree->encoding) != "UTF-8" &&
             Text(tree->encoding) != "utf-8") {
    *error = "encoding " + Text(tree->encoding) + ", where UTF-8 was due";
  }
  if (!error->empty()) return std::nullopt;
  return Element(xmlDocGetRootElement(tree.get()));
}

}  // namespace quorbelix::testing
