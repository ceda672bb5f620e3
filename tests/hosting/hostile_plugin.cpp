// Plugins of the sort service that misuse what the host lends them, one misuse per library (chosen
// by HOSTILE_PLUGIN_BEHAVIOUR when it is built), for the hosting library's tests. Written from the
// contract's tables, as the probe plugin is: the host's objects are reached by position only.
//
//   kUnterminatedTexts     SetName, Acknowledge and ILog Write get 65536 code units with no
//                          terminator, the last of them just before a page that cannot be read
//   kLateSetName           a thread of its own calls SetName on the record 20 ms after
//                          GetPluginInfo returned
//   kCallsKeptRecord       GetPluginInfo keeps the IServiceInfo record it was given, and
//                          InitializePlugin calls SetAuthor on it, then releases it
//   kThrowsFromSort        Sort throws a C++ exception out of the plugin
//   kLogsInLifecycle       InitializePlugin writes "initializing" to the log, UninitializePlugin
//                          "uninitializing"
//
// Beside the six exports, HostileSettle waits for any thread the plugin started.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>

#include "platform/abi.h"
#include "test_support/unreadable_page.h"
#include "validator/component_call.h"
#include "validator/contract.h"
#include "validator/interface_positions.h"

namespace {

using quorbelix::validator::CallSlot;
using quorbelix::validator::TableEntry;
namespace host_position = quorbelix::validator::host_position;
namespace log_position = quorbelix::validator::log_position;
namespace plugin_info_position = quorbelix::validator::plugin_info_position;
namespace service_info_position = quorbelix::validator::service_info_position;

enum class Behaviour {
  kUnterminatedTexts,
  kLateSetName,
  kCallsKeptRecord,
  kThrowsFromSort,
  kLogsInLifecycle
};
constexpr Behaviour kBehaviour = Behaviour::HOSTILE_PLUGIN_BEHAVIOUR;

// The longest text a host takes, in code units: here with no terminator after them.
constexpr std::size_t kLongestText = 65536;

const QuorbelixChar* Unterminated() {
  static quorbelix::testing::BytesBeforeUnreadablePage memory(kLongestText * sizeof(QuorbelixChar));
  static const QuorbelixChar* const text = [] {
    QuorbelixChar* const units = reinterpret_cast<QuorbelixChar*>(memory.data());
    if (units != nullptr) {
      for (std::size_t index = 0; index < kLongestText; ++index) units[index] = 'x';
    }
    return units;
  }();
  return text;
}

std::atomic<void*> heldHost{nullptr};
void* keptRecord = nullptr;
// Left to run if never settled: a thread object destroyed unjoined, as the library goes, would end
// the host.
std::thread* late = nullptr;

struct Object {
  const TableEntry* table;
  std::atomic<std::int32_t> count;
};

std::int32_t QUORBELIX_CALL QueryInterface(Object* self, const std::uint8_t* iid, void** out) {
  if (iid == nullptr || out == nullptr) return quorbelix::validator::kPointerError;
  if (std::memcmp(iid, quorbelix::validator::kSortServiceInterfaceId, 16) != 0) {
    return quorbelix::validator::kNoInterface;
  }
  *out = self;
  return quorbelix::validator::kOk;
}
std::uint32_t QUORBELIX_CALL AddRef(Object* self) {
  return static_cast<std::uint32_t>(++self->count);
}
std::uint32_t QUORBELIX_CALL Release(Object* self) {
  const std::int32_t left = --self->count;
  if (left == 0) delete self;
  return static_cast<std::uint32_t>(left);
}

// One line to the log, through the log service's ILog.
void Report(void* host, const QuorbelixChar* line) {
  const QuorbelixChar* const logId = QUORBELIX_TEXT("{0E048007-252A-44D7-9536-DDFF813B7408}");
  if ((CallSlot<std::uint32_t>(host, host_position::kHasService.slot, logId) & 0xFF) == 0) return;
  void* service = nullptr;
  CallSlot<void>(host, host_position::kGetService.slot, logId, &service);
  if (service == nullptr) return;
  void* log = nullptr;
  CallSlot<std::int32_t>(service, 0, quorbelix::validator::kLogInterfaceId, &log);
  if (log != nullptr) {
    CallSlot<void>(log, log_position::kWrite.slot, line);
    CallSlot<std::uint32_t>(log, log_position::kRelease.slot);
  }
  CallSlot<std::uint32_t>(service, 2);
}

void QUORBELIX_CALL Sort(Object*, std::int32_t* values, std::int32_t count) {
  if (kBehaviour == Behaviour::kThrowsFromSort) throw std::runtime_error("thrown out of Sort");
  for (std::int32_t i = 1; i < count; ++i) {
    for (std::int32_t j = i; j > 0 && values[j - 1] > values[j]; --j) {
      const std::int32_t value = values[j];
      values[j] = values[j - 1];
      values[j - 1] = value;
    }
  }
  void* const host = heldHost.load();
  if (host == nullptr) return;
  Report(host,
         kBehaviour == Behaviour::kUnterminatedTexts ? Unterminated() : QUORBELIX_TEXT("sorted"));
}
const QuorbelixChar* QUORBELIX_CALL Acknowledge(Object*, void*) {
  return kBehaviour == Behaviour::kUnterminatedTexts ? Unterminated() : QUORBELIX_TEXT("hostile");
}

const TableEntry kTable[] = {
    reinterpret_cast<TableEntry>(&QueryInterface), reinterpret_cast<TableEntry>(&AddRef),
    reinterpret_cast<TableEntry>(&Release), reinterpret_cast<TableEntry>(&Sort),
    reinterpret_cast<TableEntry>(&Acknowledge)};

void SetText(void* object, int slot, const QuorbelixChar* text) {
  CallSlot<void>(object, slot, text);
}

}  // namespace

extern "C" {
PLUGIN_EXPORT void QUORBELIX_CALL InitializePlugin(void* host) {
  CallSlot<std::uint32_t>(host, host_position::kAddRef.slot);
  heldHost = host;
  if (kBehaviour == Behaviour::kLogsInLifecycle) Report(host, QUORBELIX_TEXT("initializing"));
  if (kBehaviour == Behaviour::kCallsKeptRecord && keptRecord != nullptr) {
    SetText(keptRecord, service_info_position::kSetAuthor.slot, QUORBELIX_TEXT("kept"));
    CallSlot<std::uint32_t>(keptRecord, service_info_position::kRelease.slot);
    keptRecord = nullptr;
  }
}
PLUGIN_EXPORT void QUORBELIX_CALL UninitializePlugin(void*) {
  void* const host = heldHost.exchange(nullptr);
  if (host == nullptr) return;
  if (kBehaviour == Behaviour::kLogsInLifecycle) Report(host, QUORBELIX_TEXT("uninitializing"));
  CallSlot<std::uint32_t>(host, host_position::kRelease.slot);
}
PLUGIN_EXPORT void QUORBELIX_CALL ServiceStart(void*) {}
PLUGIN_EXPORT void QUORBELIX_CALL ServiceStop(void*) {}
PLUGIN_EXPORT void QUORBELIX_CALL GetPluginInfo(void* info) {
  SetText(info, plugin_info_position::kSetAuthor.slot, QUORBELIX_TEXT("Hostile author"));
  SetText(info, plugin_info_position::kSetDescription.slot, QUORBELIX_TEXT("hostile"));
  SetText(info, plugin_info_position::kSetPluginId.slot,
          QUORBELIX_TEXT("{2E7A1C94-6B3D-4F58-9A20-7C1E5B3D9F46}"));
  SetText(info, plugin_info_position::kSetName.slot,
          kBehaviour == Behaviour::kUnterminatedTexts ? Unterminated() : QUORBELIX_TEXT("Hostile"));
  SetText(info, plugin_info_position::kSetVersion.slot, QUORBELIX_TEXT("1.0"));
  SetText(info, plugin_info_position::kSetVersionText.slot, QUORBELIX_TEXT("one"));
  void* service = nullptr;
  CallSlot<void>(info, plugin_info_position::kAddService.slot,
                 QUORBELIX_TEXT("{4208E4A4-F017-495a-81AA-D650DA613F02}"), &service);
  if (service != nullptr) {
    SetText(service, service_info_position::kSetAuthor.slot, QUORBELIX_TEXT("Hostile author"));
    SetText(service, service_info_position::kSetDescription.slot, QUORBELIX_TEXT("sorts"));
    SetText(service, service_info_position::kSetInterfaceName.slot, QUORBELIX_TEXT("ISortService"));
    SetText(service, service_info_position::kSetVersion.slot, QUORBELIX_TEXT("v"));
    if (kBehaviour == Behaviour::kCallsKeptRecord && keptRecord == nullptr) {
      keptRecord = service;
    } else {
      CallSlot<std::uint32_t>(service, service_info_position::kRelease.slot);
    }
  }
  if (kBehaviour == Behaviour::kLateSetName && late == nullptr) {
    late = new (std::nothrow) std::thread([info] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      SetText(info, plugin_info_position::kSetName.slot, QUORBELIX_TEXT("late"));
    });
  }
}
PLUGIN_EXPORT void* QUORBELIX_CALL GetCppObject(const char* identifier) {
  if (identifier == nullptr || std::strcmp(identifier, quorbelix::validator::kSortServiceId) != 0) {
    return nullptr;
  }
  return new (std::nothrow) Object{kTable, {0}};
}
PLUGIN_EXPORT void* QUORBELIX_CALL HostileSettle(void*) {
  if (late != nullptr) {
    late->join();
    delete late;
    late = nullptr;
  }
  return nullptr;
}
}
