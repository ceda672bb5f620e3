// text_formats/xml_text.h, read back by the strict XML reader of test_support/: every text keeps
// the document well-formed, and what XML 1.0 cannot hold is shown as an escape.
#include "text_formats/xml_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/strict_xml.h"

namespace quorbelix::testing {
namespace {

using text_formats::XmlAttribute;
using text_formats::XmlContent;

// `<r a="ATTRIBUTE">CONTENT</r>`, parsed strictly: the attribute's value and the content.
std::pair<std::string, std::string> ReadBack(const std::string& text) {
  const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"" +
                               text_formats::XmlAttribute(text) + "\">" +
                               text_formats::XmlContent(text) + "</r>\n";
  std::string error;
  const std::optional<XmlElement> root = ParseStrictXml(document, &error);
  EXPECT_TRUE(root) << error << " in " << document;
  if (!root) return {};
  return {root->Attribute("a").value_or("(none)"), root->text};
}

TEST(XmlTextTest, WritesWhatXmlCannotHoldAsVisibleEscapes) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {std::string("nul\0", 4), "nul\\x00"},
      {"\x01\x08\x0B\x0C\x1B[31m\x1F", "\\x01\\x08\\x0B\\x0C\\x1B[31m\\x1F"},
      {"\xEF\xBF\xBE and \xEF\xBF\xBF", "\\uFFFE and \\uFFFF"},
      {"\xED\xA0\x80\xED\xBF\xBF", "\\uD800\\uDFFF"},  // lone surrogates, as bytes
      {"\xFF\x80\xC3", "\\xFF\\x80\\xC3"},             // not UTF-8
      {"\xC0\xAF", "\\xC0\\xAF"},                      // overlong
      {"\xEF\xBF\xBD \xEF\xB7\x90 \xF4\x8F\xBF\xBF 演示",
       "\xEF\xBF\xBD \xEF\xB7\x90 \xF4\x8F\xBF\xBF 演示"},
      {"\x7F", "\x7F"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.shown);
    EXPECT_EQ(ReadBack(testCase.text), std::make_pair(testCase.shown, testCase.shown));
  }
}

// What XML holds comes back exactly: the specials, line ends and tabs in either place.
TEST(XmlTextTest, TextsXmlHoldsReadBackUnchanged) {
  for (const std::string text :
       {"", "a & b < c > d \"e\" 'f'", "]]>", "line\nend\r\ncarriage\rreturn\ttab",
        "  two  blanks ", "&amp; &#1; &lt;", "<![CDATA[x]]>"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadBack(text), std::make_pair(text, text));
  }
}

// Every single byte, and every byte after a lead byte: the document always parses.
TEST(XmlTextTest, AnyBytesKeepTheDocumentWellFormed) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; second += first >= 0xC0 ? 1 : 255) {
      const std::string text{static_cast<char>(first), static_cast<char>(second), '\xBF'};
      ReadBack(text);
    }
  }
}

// The reader the tests rely on refuses what XML 1.0 refuses.
TEST(StrictXmlTest, RefusesWhatXmlDoesNotAllow) {
  for (const std::string& document : {
           std::string("<r>\xEF\xBF\xBE</r>"),
           std::string("<r>\x01</r>"),
           std::string("<r a=\"\x1B\"/>"),
           std::string("<r>&#1;</r>"),
           std::string("<r>&#xFFFE;</r>"),
           std::string("<r>&#xD800;</r>"),
           std::string("<r>\xFF</r>"),
           std::string("<r>\xED\xA0\x80</r>"),
           std::string("<r>&nbsp;</r>"),
           std::string("<r>a & b</r>"),
           std::string("<r a=\"<\"/>"),
           std::string("<r a=\"1\" a=\"2\"/>"),
           std::string("<r><s></r></s>"),
           std::string("<r>]]></r>"),
           std::string("<r/><s/>"),
           std::string("text<r/>"),
           std::string("<r>"),
           std::string("<?xml version=\"1.1\"?><r/>"),
           std::string("<r a=\"1\"b=\"2\"/>"),
           std::string("<1r/>"),
           std::string("<!DOCTYPE r><r/>"),
           std::string("<r><!-- a -- b --></r>"),
       }) {
    SCOPED_TRACE(document);
    std::string error;
    EXPECT_FALSE(ParseStrictXml(document, &error));
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  const auto root = ParseStrictXml(
      "<?xml version=\"1.0\"?>\n<!-- c --><r a='x&#10;y\tz'>1<s/>&#x41;<![CDATA[<&]]>\r\n</r>\n",
      &error);
  ASSERT_TRUE(root) << error;
  EXPECT_EQ(root->Attribute("a"), "x\ny z");
  EXPECT_EQ(root->text, "1A<&\n");
  ASSERT_EQ(root->children.size(), 1u);
  EXPECT_EQ(root->children[0].name, "s");
}

}  // namespace
}  // namespace quorbelix::testing
