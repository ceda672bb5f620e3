// The escaping of outside text for display: what may break a line, drive a terminal, or reorder or
// hide what follows is written as \xNN byte by byte; every other character stays as it is.
#include "text_formats/escaped_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quorbelix::testing {
namespace {

TEST(EscapedTextTest, EscapesWhatDrivesOrHidesAndKeepsTheRest) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"plain", "plain"},
      {"演示使用VC++编写的插件使用。", "演示使用VC++编写的插件使用。"},
      {"a\nb\rc\td\x1B[2J\x7F", "a\\x0Ab\\x0Dc\\x09d\\x1B[2J\\x7F"},
      // Every C1 control, U+0080 to U+009F; U+00A0 is a character.
      {"\xC2\x80|\xC2\x85|\xC2\x9B|\xC2\x9F|\xC2\xA0",
       "\\xC2\\x80|\\xC2\\x85|\\xC2\\x9B|\\xC2\\x9F|\xC2\xA0"},
      // Bidirectional overrides and embeddings, U+202A to U+202E, and their neighbours, kept.
      {"\xE2\x80\xA9|\xE2\x80\xAA|\xE2\x80\xAE|\xE2\x80\xAF",
       "\xE2\x80\xA9|\\xE2\\x80\\xAA|\\xE2\\x80\\xAE|\xE2\x80\xAF"},
      // Isolates, U+2066 to U+2069, and the marks U+200E, U+200F and U+061C.
      {"\xE2\x81\xA5|\xE2\x81\xA6|\xE2\x81\xA9|\xE2\x81\xAA",
       "\xE2\x81\xA5|\\xE2\\x81\\xA6|\\xE2\\x81\\xA9|\xE2\x81\xAA"},
      {"\xE2\x80\x8E|\xE2\x80\x8F|\xD8\x9C|\xD8\x9B",
       "\\xE2\\x80\\x8E|\\xE2\\x80\\x8F|\\xD8\\x9C|\xD8\x9B"},
      // Zero-width: U+200B to U+200D, the word joiner U+2060, U+FEFF; U+200A is a space.
      {"\xE2\x80\x8A|\xE2\x80\x8B|\xE2\x80\x8D|\xE2\x81\xA0|\xEF\xBB\xBF",
       "\xE2\x80\x8A|\\xE2\\x80\\x8B|\\xE2\\x80\\x8D|\\xE2\\x81\\xA0|\\xEF\\xBB\\xBF"},
      // Not UTF-8: a stray continuation, a lead cut short, an encoded surrogate.
      {"\x80|\xE2\x80|\xED\xA0\x80", "\\x80|\\xE2\\x80|\\xED\\xA0\\x80"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.shown);
    EXPECT_EQ(text_formats::EscapeForDisplay(one.text), one.shown);
  }
}

// What it writes is itself left as it is: a message escaped twice reads as escaped once.
TEST(EscapedTextTest, EscapingTwiceChangesNothingMore) {
  const std::string once = text_formats::EscapeForDisplay("\x1B[2J\xE2\x80\xAE\xC2\x85 演示\xFF");
  EXPECT_EQ(text_formats::EscapeForDisplay(once), once);
}

}  // namespace
}  // namespace quorbelix::testing
