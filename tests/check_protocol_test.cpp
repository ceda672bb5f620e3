// What a check's child tells its parent must arrive as it was sent, whatever the texts hold and
// whatever the plugin writes in between.
#include "plugin_host/check_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorbelix::testing {
namespace {

using plugin_host::ChildMessage;
using plugin_host::MessageLine;
using plugin_host::ParseChildOutput;

TEST(CheckProtocolTest, TextsComeBackAsSent) {
  for (const std::string& text : std::vector<std::string>{
           "", "plain", "two\nlines", "carriage\rreturn", "back\\slash", "\\n is not a line end",
           "ends in a backslash\\", "\\\\\n\\", "prefix @@plugin-host-check trace inside",
           "演示使用VC++编写的插件使用。", std::string("nul\0inside", 10)}) {
    SCOPED_TRACE(text);
    const std::string line = MessageLine(ChildMessage::kResult, text);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto parsed = ParseChildOutput(line + "\n");
    ASSERT_EQ(parsed.messages.size(), 1u);
    EXPECT_EQ(parsed.messages[0].first, ChildMessage::kResult);
    EXPECT_EQ(parsed.messages[0].second, text);
    EXPECT_TRUE(parsed.otherLines.empty());
  }
}

TEST(CheckProtocolTest, MessagesKeepTheirKindAndOrderAmongThePluginsOwnLines) {
  const std::vector<std::pair<ChildMessage, std::string>> sent = {
      {ChildMessage::kTrace, "host: GetPluginInfo(IPluginInfo)"},
      {ChildMessage::kDeclaredPlugin, "{1B617B6F-E718-4dbf-8893-C3AB61ECD5B0}"},
      {ChildMessage::kDeclaredService, "{4208E4A4-F017-495a-81AA-D650DA613F02}"},
      {ChildMessage::kDeclaredSortService, "{4208E4A4-F017-495a-81AA-D650DA613F02}"},
      {ChildMessage::kNotLoaded, "cannot load"},
      {ChildMessage::kUnlisted, "IPluginInfo at position 5"},
      {ChildMessage::kResult, "pass fine"},
  };
  std::string output = "the plugin says hello\r\n";
  for (const auto& [kind, text] : sent) output += MessageLine(kind, text) + "\n" + "noise\n";
  const auto parsed = ParseChildOutput(output);
  EXPECT_EQ(parsed.messages, sent);
  std::vector<std::string> other = {"the plugin says hello"};
  other.resize(1 + sent.size(), "noise");
  EXPECT_EQ(parsed.otherLines, other);
}

TEST(CheckProtocolTest, ALineCutShortByACrashStillCounts) {
  const auto parsed =
      ParseChildOutput(MessageLine(ChildMessage::kTrace, "host: GetCppObject(\"\")") + "\n" +
                       MessageLine(ChildMessage::kTrace, "  IHost[1] Add"));
  ASSERT_EQ(parsed.messages.size(), 2u);
  EXPECT_EQ(parsed.messages[1].second, "  IHost[1] Add");
}

TEST(CheckProtocolTest, LinesThatOnlyLookLikeMessagesAreThePlugins) {
  for (const std::string& line : std::vector<std::string>{
           "@@plugin-host-check", "@@plugin-host-check ", "@@plugin-host-check result",
           "@@plugin-host-check resultpass", "@@plugin-host-check unknown tag",
           " @@plugin-host-check result pass"}) {
    SCOPED_TRACE(line);
    const auto parsed = ParseChildOutput(line + "\n");
    EXPECT_TRUE(parsed.messages.empty());
    EXPECT_EQ(parsed.otherLines, std::vector<std::string>{line});
  }
}

}  // namespace
}  // namespace quorbelix::testing
