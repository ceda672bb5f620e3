// The recording host's description records, lent to one GetPluginInfo on one thread: a call on them
// within the lending is part of the description; one on another thread meanwhile, or on any thread
// after, is late, kept apart, and changes no description.
#include "validator/recording_host.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "validator/component_call.h"
#include "validator/interface_positions.h"

namespace quorbelix::testing {
namespace {

using validator::Lending;
using validator::RecordedCall;
using validator::RecordingHost;

void SetName(void* info, const QuorbelixChar* name) {
  validator::CallSlot<void>(info, validator::plugin_info_position::kSetName.slot, name);
}

std::vector<std::string> Lines(const std::vector<RecordedCall>& calls) {
  std::vector<std::string> lines;
  for (const RecordedCall& call : calls) lines.push_back(validator::DescribeCall(call));
  return lines;
}

TEST(RecordingHostTest, ACallOnALentRecordOutsideItsLendingIsLate) {
  RecordingHost host;
  host.BeginDescription();
  SetName(host.pluginInfo(), QUORBELIX_TEXT("within"));
  std::thread([&host] { SetName(host.pluginInfo(), QUORBELIX_TEXT("meanwhile")); }).join();
  host.EndDescription();
  SetName(host.pluginInfo(), QUORBELIX_TEXT("after"));

  EXPECT_EQ(Lines(host.Calls()), std::vector<std::string>{"IPluginInfo[22] SetName \"within\""});
  EXPECT_EQ(host.Description().name, u"within");
  const std::vector<RecordedCall> late = host.LateCalls();
  ASSERT_EQ(late.size(), 2u) << ::testing::PrintToString(Lines(late));
  EXPECT_EQ(late[0].lending, Lending::kOnAnotherThread);
  EXPECT_EQ(late[0].text, u"meanwhile");
  EXPECT_EQ(late[1].lending, Lending::kAfterReturn);
  EXPECT_EQ(late[1].text, u"after");

  // Lent again: the caller's calls count once more.
  host.BeginDescription();
  SetName(host.pluginInfo(), QUORBELIX_TEXT("again"));
  host.EndDescription();
  EXPECT_EQ(host.Description().name, u"again");
  EXPECT_EQ(host.LateCalls().size(), 2u);
}

// A host that never lent a record (a host of the lifecycle, say) takes calls from any thread.
TEST(RecordingHostTest, WithoutALendingEveryThreadsCallCounts) {
  RecordingHost host;
  std::thread([&host] { SetName(host.pluginInfo(), QUORBELIX_TEXT("elsewhere")); }).join();
  EXPECT_EQ(Lines(host.Calls()), std::vector<std::string>{"IPluginInfo[22] SetName \"elsewhere\""});
  EXPECT_TRUE(host.LateCalls().empty());
}

}  // namespace
}  // namespace quorbelix::testing
