// test_support/strict_json.h, the oracle the JSON report's and the host report's fuzz targets hold
// the writer and the reader to: simdjson as configured there refuses what RFC 8259 refuses, and
// a member named twice, and gives back what a document says.
#include "test_support/strict_json.h"

#include <gtest/gtest.h>

#include <string>

namespace quorbelix::testing {
namespace {

TEST(StrictJsonTest, RefusesWhatJsonDoesNotAllow) {
  for (const std::string& document : {
           std::string(""),
           std::string("\"\x01\""),
           std::string("\"\xFF\""),
           std::string("\"\xED\xA0\x80\""),
           std::string("\"\\ud800\""),
           std::string("\"\\udc00x\""),
           std::string("\"\\x41\""),
           std::string("\"\\u12\""),
           std::string("\"open"),
           std::string("{\"a\": 1, \"a\": 2}"),
           std::string("{\"a\" 1}"),
           std::string("[1,]"),
           std::string("01"),
           std::string("1."),
           std::string("-"),
           std::string("+1"),
           std::string("1e"),
           std::string("tru"),
           std::string("{} {}"),
           std::string("{'a': 1}"),
           std::string("{\"o\": {\"b\": 1, \"b\": 1}}"),
           std::string("1e400"),
       }) {
    SCOPED_TRACE(document);
    std::string error;
    EXPECT_FALSE(ParseStrictJson(document, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(StrictJsonTest, GivesBackWhatTheDocumentSays) {
  std::string error;
  const auto value = ParseStrictJson(
      " {\"s\": \"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00演\", \"n\": [-0.5e+3, 0, true, "
      "false, null], \"o\": {}}\r\n",
      &error);
  ASSERT_TRUE(value) << error;
  ASSERT_NE(value->Member("s"), nullptr);
  EXPECT_EQ(value->Member("s")->text, "a\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80演");
  ASSERT_NE(value->Member("n"), nullptr);
  ASSERT_EQ(value->Member("n")->items.size(), 5u);
  EXPECT_EQ(value->Member("n")->items[0].kind, JsonValue::Kind::kNumber);
  EXPECT_EQ(value->Member("n")->items[0].number, -500);
  EXPECT_EQ(value->Member("n")->items[2].text, "true");
  EXPECT_EQ(value->Member("n")->items[4].kind, JsonValue::Kind::kNull);
  EXPECT_EQ(value->Member("o")->kind, JsonValue::Kind::kObject);
}

}  // namespace
}  // namespace quorbelix::testing
