// The library's boundary: its six exports and the held host reference.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/plugin_fixture.h"
#include "validator/component_call.h"
#include "validator/interface_positions.h"

namespace quorbelix::testing {
namespace {

using ExportsTest = PluginTest;

// A host object whose life hangs on the plugin's references, as a real host's may: when its count
// comes back to 0 it is gone, and its table is swapped for one whose AddRef and Release record a
// call on a freed object. Every such host writes to one log, so the order of calls across hosts
// shows. Its table holds IHost's positions 0 to 11; only AddRef (1) and Release (2) are expected.
struct HeldOnlyByPlugin {
  const validator::TableEntry* table;
  const char* name;
  std::vector<std::string>* log;
  std::int32_t references = 0;
};

constexpr int kHostTableSize = 12;
using HostTable = std::array<validator::TableEntry, kHostTableSize>;

template <int Slot>
void QUORBELIX_CALL Unexpected(HeldOnlyByPlugin* self) {
  std::fprintf(stderr, "the plugin called %s[%d], which holding a host never calls\n", self->name,
               Slot);
  std::abort();
}

template <std::size_t... Slots>
HostTable UnexpectedTable(std::index_sequence<Slots...>) {
  return {{reinterpret_cast<validator::TableEntry>(&Unexpected<static_cast<int>(Slots)>)...}};
}

std::uint32_t QUORBELIX_CALL CalledWhenFreed(HeldOnlyByPlugin* self) {
  self->log->push_back(std::string(self->name) + " called after its last Release");
  return 0;
}

const validator::TableEntry* FreedTable() {
  static const HostTable table = [] {
    HostTable freed = UnexpectedTable(std::make_index_sequence<kHostTableSize>());
    freed[validator::unknown_position::kAddRef.slot] =
        reinterpret_cast<validator::TableEntry>(&CalledWhenFreed);
    freed[validator::unknown_position::kRelease.slot] =
        reinterpret_cast<validator::TableEntry>(&CalledWhenFreed);
    return freed;
  }();
  return table.data();
}

std::uint32_t QUORBELIX_CALL AddRefHeld(HeldOnlyByPlugin* self) {
  self->log->push_back(std::string(self->name) + " AddRef " + std::to_string(++self->references));
  return static_cast<std::uint32_t>(self->references);
}

std::uint32_t QUORBELIX_CALL ReleaseHeld(HeldOnlyByPlugin* self) {
  self->log->push_back(std::string(self->name) + " Release " + std::to_string(--self->references));
  if (self->references == 0) self->table = FreedTable();
  return static_cast<std::uint32_t>(self->references);
}

HeldOnlyByPlugin NewHeldOnlyByPlugin(const char* name, std::vector<std::string>* log) {
  static const HostTable table = [] {
    HostTable live = UnexpectedTable(std::make_index_sequence<kHostTableSize>());
    live[validator::unknown_position::kAddRef.slot] =
        reinterpret_cast<validator::TableEntry>(&AddRefHeld);
    live[validator::unknown_position::kRelease.slot] =
        reinterpret_cast<validator::TableEntry>(&ReleaseHeld);
    return live;
  }();
  return {table.data(), name, log};
}

TEST_F(ExportsTest, ServiceStartAndServiceStopAreOneFunction) {
  EXPECT_EQ(library_.Find("ServiceStart"), library_.Find("ServiceStop"));
}

TEST_F(ExportsTest, InitializeTakesOneReferenceAndUninitializeGivesItBack) {
  plugin().InitializePlugin(host_.host());
  EXPECT_EQ(host_.References(validator::HostObjectKind::kHost), 1);
  EXPECT_EQ(CallLines(host_), (std::vector<std::string>{"IHost[1] AddRef"}));
  plugin().UninitializePlugin(nullptr);
  EXPECT_EQ(host_.References(validator::HostObjectKind::kHost), 0);
  EXPECT_EQ(CallLines(host_), (std::vector<std::string>{"IHost[1] AddRef", "IHost[2] Release"}));
}

TEST_F(ExportsTest, SecondUninitializeReleasesNothing) {
  plugin().InitializePlugin(host_.host());
  plugin().UninitializePlugin(nullptr);
  plugin().UninitializePlugin(nullptr);
  EXPECT_EQ(host_.References(validator::HostObjectKind::kHost), 0);
  EXPECT_EQ(CallLines(host_).size(), 2u);
}

TEST_F(ExportsTest, InitializeAgainTakesTheNewHostThenReleasesTheOld) {
  validator::RecordingHost second;
  plugin().InitializePlugin(host_.host());
  plugin().InitializePlugin(second.host());
  EXPECT_EQ(host_.References(validator::HostObjectKind::kHost), 0);
  EXPECT_EQ(second.References(validator::HostObjectKind::kHost), 1);
  // Each host saw its own calls; the order between the two hosts is checked below, on one log.
  EXPECT_EQ(CallLines(second), (std::vector<std::string>{"IHost[1] AddRef"}));
  EXPECT_EQ(CallLines(host_), (std::vector<std::string>{"IHost[1] AddRef", "IHost[2] Release"}));
  // Sort now reports to the new host.
  validator::SortServiceObject service = NewService();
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
  EXPECT_EQ(host_.References(validator::HostObjectKind::kHost), 1);
}

TEST_F(ExportsTest, InitializeAgainTakesTheNewReferenceBeforeReleasingTheOld) {
  std::vector<std::string> log;
  HeldOnlyByPlugin first = NewHeldOnlyByPlugin("first", &log);
  HeldOnlyByPlugin second = NewHeldOnlyByPlugin("second", &log);
  plugin().InitializePlugin(&first);
  // The same host again: released first, it would be freed before the new reference is taken.
  plugin().InitializePlugin(&first);
  plugin().InitializePlugin(&second);
  plugin().UninitializePlugin(nullptr);
  EXPECT_EQ(log,
            (std::vector<std::string>{"first AddRef 1", "first AddRef 2", "first Release 1",
                                      "second AddRef 1", "first Release 0", "second Release 0"}));
}

TEST_F(ExportsTest, InitializeWithNullGivesBackTheHeldHostAndHoldsNothing) {
  std::vector<std::string> log;
  HeldOnlyByPlugin held = NewHeldOnlyByPlugin("held", &log);
  plugin().InitializePlugin(nullptr);
  plugin().InitializePlugin(&held);
  plugin().InitializePlugin(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"held AddRef 1", "held Release 0"}));
  // With no host held, Sort reports to none and UninitializePlugin gives nothing back.
  validator::SortServiceObject service = NewService();
  std::int32_t values[] = {2, 1};
  service.Sort(values, 2);
  EXPECT_EQ(values[0], 1);
  service.Release();
  plugin().UninitializePlugin(nullptr);
  EXPECT_EQ(log.size(), 2u);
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
  EXPECT_EQ(host_.References(validator::HostObjectKind::kHost), 1);
}

TEST_F(ExportsTest, DescriptionAndObjectsNeedNoInitialize) {
  plugin().GetPluginInfo(host_.pluginInfo());
  EXPECT_EQ(host_.Description().name, u"Quorbelix");
  validator::SortServiceObject service = NewService();
  EXPECT_EQ(service.Release(), 0u);
  // Neither touched the host object.
  for (const validator::RecordedCall& call : host_.Calls()) {
    EXPECT_NE(call.object, validator::HostObjectKind::kHost) << validator::DescribeCall(call);
  }
}

}  // namespace
}  // namespace quorbelix::testing
