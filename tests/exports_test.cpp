// The library's boundary: its six exports and the held host reference.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/plugin_fixture.h"

namespace quorbelix::testing {
namespace {

using ExportsTest = PluginTest;

TEST_F(ExportsTest, ServiceStartAndServiceStopAreOneFunction) {
  EXPECT_EQ(library_.Find("ServiceStart"), library_.Find("ServiceStop"));
}

TEST_F(ExportsTest, InitializeTakesOneReferenceAndUninitializeGivesItBack) {
  plugin().InitializePlugin(host_.host());
  EXPECT_EQ(host_.References(host::HostObjectKind::kHost), 1);
  EXPECT_EQ(CallLines(host_), (std::vector<std::string>{"IHost[1] AddRef"}));
  plugin().UninitializePlugin(nullptr);
  EXPECT_EQ(host_.References(host::HostObjectKind::kHost), 0);
  EXPECT_EQ(CallLines(host_), (std::vector<std::string>{"IHost[1] AddRef", "IHost[2] Release"}));
}

TEST_F(ExportsTest, SecondUninitializeReleasesNothing) {
  plugin().InitializePlugin(host_.host());
  plugin().UninitializePlugin(nullptr);
  plugin().UninitializePlugin(nullptr);
  EXPECT_EQ(host_.References(host::HostObjectKind::kHost), 0);
  EXPECT_EQ(CallLines(host_).size(), 2u);
}

TEST_F(ExportsTest, InitializeAgainTakesTheNewHostThenReleasesTheOld) {
  host::RecordingHost second;
  plugin().InitializePlugin(host_.host());
  plugin().InitializePlugin(second.host());
  EXPECT_EQ(host_.References(host::HostObjectKind::kHost), 0);
  EXPECT_EQ(second.References(host::HostObjectKind::kHost), 1);
  // The new host's reference is taken before the old one is given back.
  EXPECT_EQ(CallLines(second), (std::vector<std::string>{"IHost[1] AddRef"}));
  EXPECT_EQ(CallLines(host_), (std::vector<std::string>{"IHost[1] AddRef", "IHost[2] Release"}));
  // Sort now reports to the new host.
  host::SortServiceObject service = NewService();
  std::int32_t values[] = {2, 1};
  service.Sort(values, 2);
  service.Release();
  EXPECT_EQ(second.LogLines().size(), 3u);
  EXPECT_TRUE(host_.LogLines().empty());
  plugin().UninitializePlugin(nullptr);
  EXPECT_EQ(second.ReferenceImbalance(), "");
}

TEST_F(ExportsTest, InitializeWithTheSameHostTwiceHoldsOneReference) {
  plugin().InitializePlugin(host_.host());
  plugin().InitializePlugin(host_.host());
  EXPECT_EQ(host_.References(host::HostObjectKind::kHost), 1);
}

TEST_F(ExportsTest, ServiceStartAndStopCallNothingWhateverTheirArgument) {
  plugin().InitializePlugin(host_.host());
  host_.ClearCalls();
  int anything = 0;
  for (void* argument : {static_cast<void*>(nullptr), static_cast<void*>(&anything), host_.host(),
                         reinterpret_cast<void*>(std::uintptr_t{0xdeadbeef})}) {
    plugin().ServiceStart(argument);
    plugin().ServiceStop(argument);
  }
  EXPECT_TRUE(CallLines(host_).empty());
  EXPECT_EQ(host_.References(host::HostObjectKind::kHost), 1);
}

TEST_F(ExportsTest, DescriptionAndObjectsNeedNoInitialize) {
  plugin().GetPluginInfo(host_.pluginInfo());
  EXPECT_EQ(host_.Description().name, u"Quorbelix");
  host::SortServiceObject service = NewService();
  EXPECT_EQ(service.Release(), 0u);
  // Neither touched the host object.
  for (const host::RecordedCall& call : host_.Calls()) {
    EXPECT_NE(call.object, host::HostObjectKind::kHost) << host::DescribeCall(call);
  }
}

}  // namespace
}  // namespace quorbelix::testing
