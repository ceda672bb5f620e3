// Arbitrary texts (the plugin's path, a check's name, detail, output and trace) through plugin-host
// check's JSON report: the document parses as strict JSON, and says each text as it was, each
// byte that is not UTF-8 as U+FFFD.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/report_texts.h"
#include "test_support/strict_json.h"
#include "validator/check_report.h"

namespace {

using quorbelix::fuzz::ExpectedJsonText;
using quorbelix::fuzz::Require;
using quorbelix::testing::JsonValue;

void RequireString(const JsonValue* value, const std::string& text, const char* what) {
  Require(value != nullptr && value->kind == JsonValue::Kind::kString,
          std::string(what) + " is not a string");
  Require(value->text == ExpectedJsonText(text), std::string(what) + " does not say its text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorbelix::validator;
  const quorbelix::fuzz::ReportTexts texts = quorbelix::fuzz::CutTexts(data, size);
  CheckReport report;
  report.name = texts.name;
  report.result = {Outcome::kFail, texts.detail};
  report.trace = texts.trace;
  report.pluginOutput = texts.output;
  report.pluginOutputBytes = texts.output.size();
  const std::string json = JsonReport(texts.plugin, {report}, {false, true}, {42, 1});
  std::string error;
  const auto document = quorbelix::testing::ParseStrictJson(json, &error);
  Require(document.has_value(), "the report is not JSON: " + error);
  RequireString(document->Member("plugin"), texts.plugin, "plugin");
  const JsonValue* checks = document->Member("checks");
  Require(checks != nullptr && checks->items.size() == 1, "not one check");
  const JsonValue& check = checks->items[0];
  RequireString(check.Member("name"), texts.name, "name");
  RequireString(check.Member("detail"), texts.detail, "detail");
  if (!texts.output.empty()) RequireString(check.Member("output"), texts.output, "output");
  const JsonValue* trace = check.Member("trace");
  Require(trace != nullptr && trace->items.size() == texts.trace.size(), "not every trace line");
  for (std::size_t index = 0; index < texts.trace.size(); ++index)
    RequireString(&trace->items[index], texts.trace[index], "a trace line");
  return 0;
}
