// The XML the tools write, read back by the oracle, libxml2 (test_support/strict_xml.h): every text
// keeps the document well-formed, and what XML 1.0 cannot hold is shown as an escape; the same for
// the JUnit report of hostile texts. Native only: the Windows leg holds its documents of
// xml_documents.h to the native build's (xml_documents.cmake).
#include <gtest/gtest.h>

#include <string>

#include "test_support/strict_xml.h"
#include "tests/xml_documents.h"

namespace quorbelix::testing {
namespace {

// The attribute's value and the content of each `<t>`, parsed strictly.
std::vector<std::pair<std::string, std::string>> ReadBack(const std::vector<std::string>& texts) {
  const std::string document = TextsDocument(texts);
  std::string error;
  const std::optional<XmlElement> root = ParseStrictXml(document, &error);
  EXPECT_TRUE(root) << error << " in " << document;
  std::vector<std::pair<std::string, std::string>> read;
  if (!root) return read;
  for (const XmlElement& child : root->children)
    read.emplace_back(child.Attribute("a").value_or("(none)"), child.text);
  EXPECT_EQ(read.size(), texts.size());
  return read;
}

TEST(XmlTextTest, WritesWhatXmlCannotHoldAsVisibleEscapes) {
  for (const ShownText& testCase : EscapedTexts()) {
    SCOPED_TRACE(testCase.shown);
    EXPECT_EQ(ReadBack({testCase.text}),
              (std::vector{std::make_pair(testCase.shown, testCase.shown)}));
  }
}

// What XML holds comes back exactly: the specials, line ends and tabs in either place.
TEST(XmlTextTest, TextsXmlHoldsReadBackUnchanged) {
  for (const std::string& text : HeldTexts()) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadBack({text}), (std::vector{std::make_pair(text, text)}));
  }
}

// Every single byte, and every byte after a lead byte: the document always parses.
TEST(XmlTextTest, AnyBytesKeepTheDocumentWellFormed) {
  for (const std::string& text : AnyBytes()) ReadBack({text});
}

// The documents the Windows leg is compared by hold the same, read back whole.
TEST(XmlTextTest, TheComparedDocumentsSayEachText) {
  std::vector<std::string> texts;
  std::vector<std::pair<std::string, std::string>> expected;
  for (const ShownText& each : EscapedTexts()) {
    texts.push_back(each.text);
    expected.emplace_back(each.shown, each.shown);
  }
  for (const std::string& text : HeldTexts()) {
    texts.push_back(text);
    expected.emplace_back(text, text);
  }
  EXPECT_EQ(ReadBack(texts), expected);
  EXPECT_EQ(ReadBack(AnyBytes()).size(), AnyBytes().size());
}

// The oracle refuses what XML 1.0 refuses, and what no report may hold: a DTD, another version
// or encoding.
TEST(StrictXmlTest, RefusesWhatXmlDoesNotAllow) {
  for (const std::string& document : {
           std::string(""),
           std::string("<r>\xEF\xBF\xBE</r>"),
           std::string("<r>\x01</r>"),
           std::string("<r a=\"\x1B\"/>"),
           std::string("<r>&#1;</r>"),
           std::string("<r>&#xFFFE;</r>"),
           std::string("<r>&#xD800;</r>"),
           std::string("<r>\xFF</r>"),
           std::string("<r>\xC0\xAF</r>"),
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
           std::string("<r><?xml version=\"1.0\"?></r>"),
           std::string("<?xml version=\"1.1\"?><r/>"),
           std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>"),
           std::string("\xFF\xFE<\0r\0/\0>\0", 10),  // UTF-16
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
  EXPECT_FALSE(ParseStrictXml("<r>\n<s>", &error));
  EXPECT_EQ(error, "Premature end of data in tag s line 2 at line 2, column 4");
}

// A plugin's texts reach the JUnit file in its path, a failure's detail and the trace: whatever
// they hold, the file parses as XML 1.0, and each says what it said, escaped where XML cannot.
TEST(JunitReportTest, WellFormedWhateverThePluginsTextsHold) {
  const std::string xml = HostileJunitReport();
  std::string error;
  const std::optional<XmlElement> root = ParseStrictXml(xml, &error);
  ASSERT_TRUE(root) << error << "\n" << xml;
  ASSERT_EQ(root->children.size(), 1u);
  const XmlElement& suite = root->children[0];
  EXPECT_EQ(suite.Attribute("name"), "/plugins/" + kHostileTextShown);
  std::vector<const XmlElement*> cases;
  for (const XmlElement& child : suite.children) {
    if (child.name == "testcase") cases.push_back(&child);
  }
  ASSERT_EQ(cases.size(), 2u);
  ASSERT_EQ(cases[0]->children.size(), 2u);
  EXPECT_EQ(cases[0]->children[0].name, "failure");
  EXPECT_EQ(cases[0]->children[0].Attribute("message"), kHostileTextShown);
  EXPECT_EQ(cases[0]->children[1].text, "host: Write(\"" + kHostileTextShown + "\")\n");
  EXPECT_EQ(cases[1]->children[0].name, "skipped");
  EXPECT_EQ(cases[1]->children[0].Attribute("message"), kHostileTextShown);
}

}  // namespace
}  // namespace quorbelix::testing
