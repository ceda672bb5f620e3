// A plugin of the sort service for the hosting library's tests, written from the contract's
// tables rather than its declarations: it reaches the host's objects by position only, so a test
// on it fails when one of the library's objects has an operation at the wrong place. Beside the
// six exports it exports ProbeHost (the IHost it holds) and ProbeRecord (what it saw), for the
// tests to look in.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>

#include "platform/abi.h"
#include "tests/hosting/probe_record.h"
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

quorbelix::testing::ProbeRecord record;
std::atomic<void*> heldHost{nullptr};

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
  if (left == 0) {
    delete self;
    --record.objects;
  }
  return static_cast<std::uint32_t>(left);
}

// The report: one line, "sorted N", through the log service's ILog.
void Report(void* host, std::int32_t count) {
  const QuorbelixChar* const logId = QUORBELIX_TEXT("{0E048007-252A-44D7-9536-DDFF813B7408}");
  if ((CallSlot<std::uint32_t>(host, host_position::kHasService.slot, logId) & 0xFF) == 0) return;
  void* service = nullptr;
  CallSlot<std::int32_t>(host, host_position::kGetService.slot, logId, &service);
  if (service == nullptr) return;
  void* log = nullptr;
  CallSlot<std::int32_t>(service, 0, quorbelix::validator::kLogInterfaceId, &log);
  if (log != nullptr) {
    QuorbelixChar line[] = QUORBELIX_TEXT("sorted ??????????");
    std::int32_t digits = count, at = 7;
    do {
      line[at++] = static_cast<QuorbelixChar>('0' + digits % 10);
      digits /= 10;
    } while (digits != 0 && at < 17);
    line[at] = 0;
    CallSlot<void>(log, log_position::kWrite.slot, static_cast<const QuorbelixChar*>(line));
    CallSlot<std::uint32_t>(log, log_position::kRelease.slot);
  }
  CallSlot<std::uint32_t>(service, 2);
}

void QUORBELIX_CALL Sort(Object*, std::int32_t* values, std::int32_t count) {
  for (std::int32_t i = 1; i < count; ++i) {
    for (std::int32_t j = i; j > 0 && values[j - 1] > values[j]; --j) {
      const std::int32_t value = values[j];
      values[j] = values[j - 1];
      values[j - 1] = value;
    }
  }
  void* const host = heldHost.load();
  if (host == nullptr) {
    ++record.sortsUninitialized;
    return;
  }
  Report(host, count);
}
const QuorbelixChar* QUORBELIX_CALL Acknowledge(Object*, void*) {
  return QUORBELIX_TEXT("probe");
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
  ++record.initializations;
  CallSlot<std::uint32_t>(host, host_position::kAddRef.slot);
  heldHost = host;
}
PLUGIN_EXPORT void QUORBELIX_CALL UninitializePlugin(void*) {
  ++record.uninitializations;
  void* const host = heldHost.exchange(nullptr);
  if (host != nullptr) CallSlot<std::uint32_t>(host, host_position::kRelease.slot);
}
PLUGIN_EXPORT void QUORBELIX_CALL ServiceStart(void*) {}
PLUGIN_EXPORT void QUORBELIX_CALL ServiceStop(void*) {}
PLUGIN_EXPORT void QUORBELIX_CALL GetPluginInfo(void* info) {
  SetText(info, plugin_info_position::kSetAuthor.slot, QUORBELIX_TEXT("Probe author"));
  SetText(info, plugin_info_position::kSetDescription.slot, QUORBELIX_TEXT("探针"));
  SetText(info, plugin_info_position::kSetPluginId.slot,
          QUORBELIX_TEXT("{9D0B4C2E-5A7F-4E31-8C62-1F3E5D7A9B04}"));
  SetText(info, plugin_info_position::kSetName.slot, QUORBELIX_TEXT("Probe"));
  SetText(info, plugin_info_position::kSetVersion.slot, QUORBELIX_TEXT("2.0"));
  SetText(info, plugin_info_position::kSetVersionText.slot, QUORBELIX_TEXT("two"));
  for (const QuorbelixChar* name : {QUORBELIX_TEXT("ISortService"), QUORBELIX_TEXT("Second")}) {
    void* service = nullptr;
    CallSlot<void>(info, plugin_info_position::kAddService.slot,
                   QUORBELIX_TEXT("{4208E4A4-F017-495a-81AA-D650DA613F02}"), &service);
    if (service == nullptr) continue;
    SetText(service, service_info_position::kSetAuthor.slot, QUORBELIX_TEXT("Probe author"));
    SetText(service, service_info_position::kSetDescription.slot, QUORBELIX_TEXT("sorts"));
    SetText(service, service_info_position::kSetInterfaceName.slot, name);
    SetText(service, service_info_position::kSetVersion.slot, QUORBELIX_TEXT("v"));
    CallSlot<std::uint32_t>(service, service_info_position::kRelease.slot);
  }
}
PLUGIN_EXPORT void* QUORBELIX_CALL GetCppObject(const char* identifier) {
  if (identifier == nullptr || std::strcmp(identifier, quorbelix::validator::kSortServiceId) != 0) {
    return nullptr;
  }
  Object* const object = new (std::nothrow) Object{kTable, {0}};
  if (object != nullptr) ++record.objects;
  return object;
}
PLUGIN_EXPORT void* QUORBELIX_CALL ProbeHost(void*) {
  return heldHost.load();
}
PLUGIN_EXPORT void* QUORBELIX_CALL ProbeRecord(void*) {
  return &record;
}
}
