// Arbitrary texts (the plugin's path, a check's name, detail and trace) through plugin-host check's
// JUnit report: the file parses as strict XML 1.0, and says each text as it was, what XML cannot
// hold written as a visible escape.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/report_texts.h"
#include "test_support/strict_xml.h"
#include "validator/check_report.h"

namespace {

using quorbelix::fuzz::ExpectedXmlText;
using quorbelix::fuzz::Require;
using quorbelix::testing::XmlElement;

const XmlElement& Only(const XmlElement& parent, const char* name) {
  const XmlElement* found = nullptr;
  for (const XmlElement& child : parent.children) {
    if (child.name == name) {
      Require(found == nullptr, std::string("more than one ") + name);
      found = &child;
    }
  }
  Require(found != nullptr, std::string("no ") + name);
  return *found;
}

void RequireSays(const std::optional<std::string>& said, const std::string& text,
                 const char* what) {
  Require(said.has_value(), std::string("no ") + what);
  Require(*said == ExpectedXmlText(text), std::string(what) + " does not say its text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorbelix::validator;
  const quorbelix::fuzz::ReportTexts texts = quorbelix::fuzz::CutTexts(data, size);
  CheckReport report;
  report.name = texts.name;
  report.result = {Outcome::kFail, texts.detail};
  report.trace = texts.trace;
  const std::string xml = JunitReport(texts.plugin, {report}, {42, 1});
  std::string error;
  const auto root = quorbelix::testing::ParseStrictXml(xml, &error);
  Require(root.has_value(), "the report is not XML 1.0: " + error);
  const XmlElement& suite = Only(*root, "testsuite");
  RequireSays(suite.Attribute("name"), texts.plugin, "the suite's name");
  const XmlElement& testcase = Only(suite, "testcase");
  RequireSays(testcase.Attribute("name"), texts.name, "the case's name");
  RequireSays(Only(testcase, "failure").Attribute("message"), texts.detail, "the failure");
  std::string trace;
  for (const std::string& line : texts.trace) trace += line + "\n";
  RequireSays(Only(testcase, "system-out").text, trace, "the system-out");
  return 0;
}
