// The XML documents the writers of text_formats/xml_text.h and validator/check_report.h are held to
// the oracle by: texts a plugin may hand over, in an attribute and as content, and a JUnit report
// of hostile texts. The native tests read each back with libxml2 (xml_text_test.cpp); the program
// xml_documents writes them all, so that the Windows build's can be held to the native build's,
// byte for byte, and to libxml2's xmllint.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "text_formats/xml_text.h"
#include "validator/check_report.h"

namespace quorbelix::testing {

struct ShownText {
  std::string text, shown;  // what a plugin gave, and what a reader of the document reads
};

// What XML 1.0 cannot hold, each written as a visible escape.
inline std::vector<ShownText> EscapedTexts() {
  return {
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
}

// What XML holds, which comes back exactly: the specials, line ends and tabs in either place.
inline std::vector<std::string> HeldTexts() {
  return {"",
          "a & b < c > d \"e\" 'f'",
          "]]>",
          "line\nend\r\ncarriage\rreturn\ttab",
          "  two  blanks ",
          "&amp; &#1; &lt;",
          "<![CDATA[x]]>"};
}

// Every single byte, and every byte after a lead byte, before a continuation byte.
inline std::vector<std::string> AnyBytes() {
  std::vector<std::string> texts;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; second += first >= 0xC0 ? 1 : 255)
      texts.push_back({static_cast<char>(first), static_cast<char>(second), '\xBF'});
  }
  return texts;
}

// `<r><t a="TEXT">TEXT</t>...</r>`: each text as an attribute's value and as content.
inline std::string TextsDocument(const std::vector<std::string>& texts) {
  std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n";
  for (const std::string& text : texts) {
    document += "<t a=\"" + text_formats::XmlAttribute(text) + "\">" +
                text_formats::XmlContent(text) + "</t>\n";
  }
  return document + "</r>\n";
}

// Texts a plugin may give, in the JUnit report's path, a failure's detail and a trace line, and
// what each reads as there.
inline const std::string kHostileText = "a\xEF\xBF\xBE\x01\xFF\xED\xA0\x80 \"<&]]>\r\n\x1B[2J";
inline const std::string kHostileTextShown = "a\\uFFFE\\x01\\xFF\\uD800 \"<&]]>\r\n\\x1B[2J";

// A failed check and one not applicable, each with the hostile text.
inline std::string HostileJunitReport() {
  validator::CheckReport failed;
  failed.name = "object.check";
  failed.result = {validator::Outcome::kFail, kHostileText};
  failed.trace = {"host: Write(\"" + kHostileText + "\")"};
  validator::CheckReport skipped;
  skipped.name = "sort.check";
  skipped.result = {validator::Outcome::kNotApplicable, kHostileText};
  return validator::JunitReport("/plugins/" + kHostileText, {failed, skipped}, {42, 1});
}

// Every document above, each under a name of its own.
inline std::vector<std::pair<std::string, std::string>> XmlDocuments() {
  std::vector<std::string> escaped;
  for (const ShownText& each : EscapedTexts()) escaped.push_back(each.text);
  return {{"escaped_texts", TextsDocument(escaped)},
          {"held_texts", TextsDocument(HeldTexts())},
          {"any_bytes", TextsDocument(AnyBytes())},
          {"hostile_junit_report", HostileJunitReport()}};
}

}  // namespace quorbelix::testing
