// What a check's child tells its parent on its result channel must arrive as it was sent, whatever
// the texts hold.
#include "validator/check_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorbelix::testing {
namespace {

using validator::ChildMessage;
using validator::ChildMessages;
using validator::MessageLine;
using validator::ParseChildMessages;

TEST(CheckProtocolTest, TextsComeBackAsSent) {
  // The text with a backslash followed by "n" must not come back as a line feed, so backslashes
  // need escaping as well as line ends. The last text gives its length, 3 + 1 + 6 = 10, because a
  // plain literal would end at the nul.
  for (const std::string& text : std::vector<std::string>{
           "", "plain", "two\nlines", "carriage\rreturn", "back\\slash", "\\n is not a line end",
           "ends in a backslash\\", "\\\\\n\\", "result pass inside",
           "演示使用VC++编写的插件使用。", std::string("nul\0inside", 10)}) {
    SCOPED_TRACE(text);
    const std::string line = MessageLine(ChildMessage::kResult, text);
    // ParseChildMessages splits the channel at line feeds, so one left inside a message would cut
    // it in two. MessageLine adds none at the end either; the sender appends it.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const ChildMessages parsed = ParseChildMessages(line + "\n");
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].first, ChildMessage::kResult);
    EXPECT_EQ(parsed[0].second, text);
  }
}

TEST(CheckProtocolTest, MessagesKeepTheirKindAndOrder) {
  const ChildMessages sent = {
      {ChildMessage::kTrace, "host: GetPluginInfo(IPluginInfo)"},
      {ChildMessage::kDeclaredPlugin, "{1B617B6F-E718-4dbf-8893-C3AB61ECD5B0}"},
      {ChildMessage::kDeclaredService, "{4208E4A4-F017-495a-81AA-D650DA613F02}"},
      {ChildMessage::kDeclaredSortService, "{4208E4A4-F017-495a-81AA-D650DA613F02}"},
      {ChildMessage::kNotLoaded, "cannot load"},
      {ChildMessage::kUnlisted, "IPluginInfo at position 5"},
      {ChildMessage::kResult, "pass fine"},
      {ChildMessage::kOutOfMemory, ""},
  };
  std::string channel;
  for (const auto& [kind, text] : sent) channel += MessageLine(kind, text) + "\n";
  EXPECT_EQ(ParseChildMessages(channel), sent);
  // The line sent without allocating is the one MessageLine makes.
  EXPECT_EQ(MessageLine(ChildMessage::kOutOfMemory, ""), "out-of-memory ");
}

TEST(CheckProtocolTest, ALineCutShortByACrashStillCounts) {
  // The second message has no line feed after it. Its text begins with two blanks, which must be
  // kept.
  const ChildMessages parsed =
      ParseChildMessages(MessageLine(ChildMessage::kTrace, "host: GetCppObject(\"\")") + "\n" +
                         MessageLine(ChildMessage::kTrace, "  IHost[1] Add"));
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[1].second, "  IHost[1] Add");
}

TEST(CheckProtocolTest, LinesThatAreNoMessagesAreLeftOut) {
  // A bare "result" is no message although an empty text is a valid one, so MessageLine has to
  // write something after the tag even when the text is empty.
  for (const std::string& line :
       std::vector<std::string>{"", "result", "resultpass", "unknown tag", " result pass"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(ParseChildMessages(line + "\n").empty());
  }
}

}  // namespace
}  // namespace quorbelix::testing
