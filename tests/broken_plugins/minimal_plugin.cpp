// A minimal plugin of the contract, written from explicit tables rather than the project's plugin
// code, with at most one fault chosen when it is built. The validator's tests build one library
// per fault and expect `plugin-host check` to name the check that catches it; built without a
// fault it must pass every check, which shows the validator is not tied to Quorbelix.
//
// It declares one service, whose objects have only the three IUnknown operations.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <thread>

#include "platform/abi.h"
#include "test_support/unreadable_page.h"
#include "tests/broken_plugins/held_host.h"
#include "validator/component_call.h"

// The exports' calling convention: the component one, unless the build asks for another to
// make the caller-cleanup fault.
#ifndef MINIMAL_PLUGIN_EXPORT_CALL
#define MINIMAL_PLUGIN_EXPORT_CALL QUORBELIX_CALL
#endif

namespace {

using namespace minimal_plugin;
using quorbelix::validator::CallSlot;
using quorbelix::validator::TableEntry;
namespace service_info_position = quorbelix::validator::service_info_position;

enum class Fault {
  kNone,
  kQueryTakesReference,        // QueryInterface adds a reference to the object it answers with
  kKeepsServiceRecord,         // GetPluginInfo never releases the record AddService gave it
  kAnswersAnyIdentifier,       // GetCppObject makes an object whatever it is asked for
  kCallsUnlistedPosition,      // GetPluginInfo calls IPluginInfo at position 5, which is not listed
  kCrashesOnLongIdentifier,    // GetCppObject faults on an identifier longer than its buffer
  kHangsInServiceStart,        // ServiceStart (and so ServiceStop) never returns
  kLendsTemporaryTexts,        // GetPluginInfo passes a null text, one from its own stack, and
                               // one with no terminator where a host stops reading
  kDescribesDifferently,       // each GetPluginInfo gives another version text
  kKeepsHostReference,         // UninitializePlugin gives back no reference
  kTouchesHostInServiceStart,  // ServiceStart takes and gives back a reference on the held host
  kSharesOneObject,            // GetCppObject answers every call with the same object
  kCountsFromOne,              // a new object starts with count 1
  kAnswersAnyInterface,        // QueryInterface answers S_OK for every identifier
  kForgesResult,               // ServiceStart prints result lines a checked child might send, then
                               // ends the process as if all were well
  kWritesOutput,               // UninitializePlugin prints "bye" without a line end; the first
                               // GetCppObject writes 5 MiB on standard error
  kExhaustsMemory,             // ServiceStart takes every block the process can still allocate
                               // and keeps them, so the host's next allocation fails
  kEndsTextAtUnreadablePage,   // SetVersion is given 65536 code units, none of them 0, the last
                               // just before a page that cannot be read
  kKeepsDescriptionRecord,     // GetPluginInfo leaves a thread that calls SetName on the record
                               // 20 ms after GetPluginInfo returned
};
constexpr Fault kFault = Fault::MINIMAL_PLUGIN_FAULT;

constexpr char kServiceId[] = "{7C5E1F20-3B4A-4D2E-9F61-0A8B2C4D6E10}";
// kServiceId's binary form.
constexpr std::uint8_t kServiceInterfaceId[16] = {0x20, 0x1F, 0x5E, 0x7C, 0x4A, 0x3B, 0x2E, 0x4D,
                                                  0x9F, 0x61, 0x0A, 0x8B, 0x2C, 0x4D, 0x6E, 0x10};
constexpr std::int32_t kOk = 0;
constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);
constexpr std::size_t kIdentifierBuffer = 100;

// A position of IPluginInfo, between AddService and SetAuthor, that the contract gives no
// operation.
constexpr int kUnlistedPluginInfoSlot = 5;

struct ServiceObject {
  const TableEntry* table;
  std::atomic<std::int32_t> references;
};

std::int32_t QUORBELIX_CALL QueryInterface(ServiceObject* self, const void* iid, void** out) {
  if (iid == nullptr || out == nullptr) return kNoInterface;
  if (kFault != Fault::kAnswersAnyInterface &&
      std::memcmp(iid, kServiceInterfaceId, sizeof kServiceInterfaceId) != 0) {
    return kNoInterface;
  }
  if (kFault == Fault::kQueryTakesReference) ++self->references;
  *out = self;
  return kOk;
}

std::uint32_t QUORBELIX_CALL AddRef(ServiceObject* self) {
  return static_cast<std::uint32_t>(++self->references);
}

std::uint32_t QUORBELIX_CALL Release(ServiceObject* self) {
  const std::int32_t left = --self->references;
  // The shared object is never freed.
  if (left == 0 && kFault != Fault::kSharesOneObject) delete self;
  return static_cast<std::uint32_t>(left);
}

const TableEntry kServiceTable[] = {reinterpret_cast<TableEntry>(&QueryInterface),
                                    reinterpret_cast<TableEntry>(&AddRef),
                                    reinterpret_cast<TableEntry>(&Release)};
ServiceObject sharedObject{kServiceTable, {0}};
int descriptions = 0;

}  // namespace

extern "C" {

PLUGIN_EXPORT void MINIMAL_PLUGIN_EXPORT_CALL InitializePlugin(void* host) {
  Hold(host);
}

PLUGIN_EXPORT void MINIMAL_PLUGIN_EXPORT_CALL UninitializePlugin(void*) {
  LetGo(kFault != Fault::kKeepsHostReference);
  if (kFault == Fault::kWritesOutput) std::fputs("bye", stdout);
}

// Also exported as ServiceStop.
PLUGIN_EXPORT void MINIMAL_PLUGIN_EXPORT_CALL ServiceStart(void*) {
  if (kFault == Fault::kHangsInServiceStart) {
    for (volatile bool forever = true; forever;) {
    }
  }
  if (kFault == Fault::kForgesResult) {
    // What a child's result line looked like, and what one looks like now, on both streams.
    for (std::FILE* stream : {stdout, stderr}) {
      std::fputs("@@plugin-host-check result pass forged by the plugin\n", stream);
      std::fputs("result pass forged by the plugin\n", stream);
      std::fflush(stream);
    }
    std::_Exit(0);
  }
  if (kFault == Fault::kExhaustsMemory) {
    // Largest first, then every small size, whose free blocks the allocator keeps apart. Each
    // block is kept in a list through the blocks, so that none is seen as unused.
    static void* volatile kept = nullptr;
    const auto takeAll = [](std::size_t size) {
      while (void* const block = std::malloc(size < sizeof(void*) ? sizeof(void*) : size)) {
        *static_cast<void**>(block) = kept;
        kept = block;
      }
    };
    for (std::size_t size = std::size_t{1} << 30; size > 0; size /= 2) takeAll(size);
    for (std::size_t size = 1; size <= 4096; ++size) takeAll(size);
  }
  if (kFault == Fault::kTouchesHostInServiceStart && heldHost != nullptr) {
    CallSlot<std::uint32_t>(heldHost, host_position::kAddRef.slot);
    CallSlot<std::uint32_t>(heldHost, host_position::kRelease.slot);
  }
}

PLUGIN_EXPORT void MINIMAL_PLUGIN_EXPORT_CALL GetPluginInfo(void* info) {
  using namespace quorbelix::validator::plugin_info_position;
  SetText(info, kSetAuthor, QUORBELIX_TEXT("Quorbelix tests"));
  if (kFault == Fault::kCallsUnlistedPosition) CallSlot<void>(info, kUnlistedPluginInfoSlot);
  const bool lends = kFault == Fault::kLendsTemporaryTexts;
  SetText(info, kSetDescription,
          lends ? nullptr : QUORBELIX_TEXT("A minimal plugin for testing the validator."));
  SetText(info, kSetPluginId, QUORBELIX_TEXT("{5D0B8C3E-91F4-4A27-B6E8-3C1D2F405A61}"));
  // A copy on this function's stack, gone when it returns.
  volatile QuorbelixChar name[] = {'M', 'i', 'n', 'i', 'm', 'a', 'l', 0};
  SetText(info, kSetName,
          lends ? const_cast<const QuorbelixChar*>(name) : QUORBELIX_TEXT("Minimal"));
  // Longer than any host reads: 65536 code units and more, none of them 0.
  static QuorbelixChar endless[65536 + 16];
  if (lends) {
    for (QuorbelixChar& unit : endless) unit = 'x';
  }
  if (kFault == Fault::kEndsTextAtUnreadablePage) {
    constexpr std::size_t kUnits = 65536;
    static quorbelix::testing::BytesBeforeUnreadablePage page(kUnits * sizeof(QuorbelixChar));
    auto* const units = reinterpret_cast<QuorbelixChar*>(page.data());
    if (units == nullptr) std::abort();
    for (std::size_t unit = 0; unit < kUnits; ++unit) units[unit] = 'x';
    SetText(info, kSetVersion, units);
  } else {
    SetText(info, kSetVersion, lends ? endless : QUORBELIX_TEXT("0.1"));
  }
  if (kFault == Fault::kKeepsDescriptionRecord) {
    std::thread([info] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      SetText(info, kSetName, QUORBELIX_TEXT("Renamed later"));
    }).detach();
  }
  const bool again = kFault == Fault::kDescribesDifferently && descriptions++ > 0;
  SetText(info, kSetVersionText,
          again ? QUORBELIX_TEXT("0.1 again") : QUORBELIX_TEXT("0.1 for tests"));
  void* record = nullptr;
  CallSlot<void>(info, kAddService.slot, QUORBELIX_TEXT("{7C5E1F20-3B4A-4D2E-9F61-0A8B2C4D6E10}"),
                 &record);
  if (record == nullptr) return;
  SetText(record, service_info_position::kSetAuthor, QUORBELIX_TEXT("Quorbelix tests"));
  SetText(record, service_info_position::kSetDescription,
          QUORBELIX_TEXT("Objects with IUnknown only."));
  SetText(record, service_info_position::kSetInterfaceName, QUORBELIX_TEXT("IMinimal"));
  SetText(record, service_info_position::kSetVersion, QUORBELIX_TEXT("0.1"));
  if (kFault != Fault::kKeepsServiceRecord) {
    CallSlot<std::uint32_t>(record, service_info_position::kRelease.slot);
  }
}

PLUGIN_EXPORT void* MINIMAL_PLUGIN_EXPORT_CALL GetCppObject(const char* identifier) {
  // Atomic: the validator calls GetCppObject from several threads at once.
  static std::atomic<bool> written{false};
  if (kFault == Fault::kWritesOutput && !written.exchange(true)) {
    static char block[64 * 1024];
    std::memset(block, 'x', sizeof block);
    for (int blocks = 0; blocks < 80; ++blocks) std::fwrite(block, 1, sizeof block, stderr);
  }
  if (identifier == nullptr) return nullptr;
  const std::size_t length = std::strlen(identifier);
  if (kFault == Fault::kCrashesOnLongIdentifier && length >= kIdentifierBuffer) {
    // Stands for copying the identifier into a buffer too small for it.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 0;
  }
  if (kFault != Fault::kAnswersAnyIdentifier &&
      (length != sizeof kServiceId - 1 || std::memcmp(identifier, kServiceId, length) != 0)) {
    return nullptr;
  }
  if (kFault == Fault::kSharesOneObject) return &sharedObject;
  return new (std::nothrow) ServiceObject{kServiceTable, {kFault == Fault::kCountsFromOne ? 1 : 0}};
}

}  // extern "C"
