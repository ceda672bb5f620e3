// The self-description: exactly these calls, in this order, with these texts.
#include <string>
#include <vector>

#include "tests/plugin_fixture.h"

namespace quorbelix::testing {
namespace {

// The number in brackets is the position called in the interface's table, so the right text sent
// through the wrong position fails too. "#0" numbers the service record that AddService gave.
const std::vector<std::string> kDescriptionCalls = {
    "IPluginInfo[17] SetAuthor \"Halvek\"",
    "IPluginInfo[18] SetDescription \"演示使用VC++编写的插件使用。\"",
    "IPluginInfo[20] SetPluginId \"{1B617B6F-E718-4dbf-8893-C3AB61ECD5B0}\"",
    "IPluginInfo[22] SetName \"Quorbelix\"",
    "IPluginInfo[25] SetVersion \"1.0.0\"",
    "IPluginInfo[24] SetVersionText \"Ver1.0.0 20140712\"",
    "IPluginInfo[3] AddService \"{4208E4A4-F017-495a-81AA-D650DA613F02}\"",
    "IServiceInfo #0[20] SetAuthor \"Halvek\"",
    "IServiceInfo #0[22] SetDescription \"本服务接口演示对一个输入的整形数组进行从小到大的排序。\"",
    "IServiceInfo #0[29] SetInterfaceName \"ISortService\"",
    "IServiceInfo #0[31] SetVersion \"Ver1.02 buid201407170126\"",
    "IServiceInfo #0[2] Release",
};

using DescriptionTest = PluginTest;

TEST_F(DescriptionTest, MakesTheTwelveCallsInOrder) {
  plugin().GetPluginInfo(host_.pluginInfo());
  EXPECT_EQ(CallLines(host_), kDescriptionCalls);
  EXPECT_EQ(host_.References(validator::HostObjectKind::kServiceInfo, 0), 0);
}

TEST_F(DescriptionTest, TextsAreExactCodeUnits) {
  // The trace compares UTF-8; this pins the UTF-16 code units of the texts that could be mangled
  // by a source or literal encoding: the full-stop and the lower-case "4dbf" and "495a".
  plugin().GetPluginInfo(host_.pluginInfo());
  const validator::RecordedDescription description = host_.Description();
  EXPECT_EQ(description.description.back(), u'\u3002');
  EXPECT_EQ(description.description.size(), 16u);
  EXPECT_EQ(description.pluginId, u"{1B617B6F-E718-4dbf-8893-C3AB61ECD5B0}");
  ASSERT_EQ(description.services.size(), 1u);
  EXPECT_EQ(description.services[0].id, u"{4208E4A4-F017-495a-81AA-D650DA613F02}");
  EXPECT_EQ(description.services[0].description.size(), 27u);
}

TEST_F(DescriptionTest, TextsStayValidAfterTheCall) {
  plugin().GetPluginInfo(host_.pluginInfo());
  for (const validator::RecordedCall& call : host_.Calls()) {
    if (!call.hasText) continue;
    ASSERT_NE(call.textPointer, nullptr) << validator::DescribeCall(call);
    std::u16string now;
    for (const QuorbelixChar* unit = call.textPointer; *unit != 0; ++unit)
      now += static_cast<char16_t>(*unit);
    EXPECT_EQ(now, call.text) << validator::DescribeCall(call);
  }
}

TEST_F(DescriptionTest, TwoCallsGiveTwoIdenticalSequences) {
  plugin().GetPluginInfo(host_.pluginInfo());
  plugin().GetPluginInfo(host_.pluginInfo());
  std::vector<std::string> expected = kDescriptionCalls;
  for (std::string line : kDescriptionCalls) {
    // Only the service record's lines carry a number, and the second call gets record #1. The
    // IPluginInfo lines repeat unchanged.
    const std::size_t record = line.find("#0");
    if (record != std::string::npos) line.replace(record, 2, "#1");
    expected.push_back(line);
  }
  EXPECT_EQ(CallLines(host_), expected);
}

TEST_F(DescriptionTest, NoServiceRecordEndsTheDescriptionAfterAddService) {
  validator::HostBehaviour behaviour;
  behaviour.givesServiceRecord = false;
  validator::RecordingHost refusing(behaviour);
  plugin().GetPluginInfo(refusing.pluginInfo());
  std::vector<std::string> expected(kDescriptionCalls.begin(), kDescriptionCalls.begin() + 7);
  EXPECT_EQ(CallLines(refusing), expected);
}

// The null call must neither crash nor leave state behind that drops or repeats a line in the next
// one.
TEST_F(DescriptionTest, NullRecordIsIgnoredAndLeavesTheNextCallWhole) {
  plugin().GetPluginInfo(nullptr);
  plugin().GetPluginInfo(host_.pluginInfo());
  EXPECT_EQ(CallLines(host_), kDescriptionCalls);
}

}  // namespace
}  // namespace quorbelix::testing
