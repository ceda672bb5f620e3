// A plugin of the Quorbelix contract in C++17, written against quorbelix.hpp alone: the model to
// copy for a plugin of your own. It describes itself with texts of its own, offers the sort
// service (ISortService) under the contract's identifier, sorts by exchanges and reports the
// sorted values through the host's ILog.
//
// What a host sees, and what it relies on:
//   - six exports found by name, undecorated: each is extern "C" (otherwise the compiler gives it
//     a C++ name, _Z16InitializePluginPN9quorbelix5IHostE, which no host finds), uses
//     QUORBELIX_CALL (__stdcall on 32-bit Windows) and takes one pointer-sized argument. The build
//     gives the plain names: quorbelix_add_plugin() in CMake, or the MinGW line in the kit's
//     README.txt (-Wl,--kill-at);
//   - every text handed to the host lives as long as the library: the constants below;
//   - objects start with count 0 and free themselves when Release brings it back to 0;
//   - every reference taken on a host object is given back exactly once;
//   - nothing bad crosses back: a wrong identifier gives null, a wrong interface E_NOINTERFACE,
//     and no exception leaves a function the host calls.
//
// Check the built library with:  plugin-host check ./cpp_plugin.so   (or cpp_plugin.dll)
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "quorbelix/quorbelix.hpp"

using namespace quorbelix;

namespace {

constexpr QuorbelixChar kPluginName[] = QUORBELIX_TEXT("C++ example");
constexpr QuorbelixChar kAuthor[] = QUORBELIX_TEXT("Example author");
constexpr QuorbelixChar kPluginDescription[] = QUORBELIX_TEXT("An exchange sort in C++17");
constexpr QuorbelixChar kVersion[] = QUORBELIX_TEXT("0.1.0");
constexpr QuorbelixChar kVersionText[] = QUORBELIX_TEXT("0.1.0 example");
// This plugin's own identifier: make a new one for yours.
constexpr QuorbelixChar kPluginId[] = QUORBELIX_TEXT("{10D69A3D-CCD8-4719-834E-3DF3AF4BA954}");
constexpr QuorbelixChar kServiceDescription[] =
    QUORBELIX_TEXT("Sorts 32-bit integers, smallest first");
constexpr QuorbelixChar kInterfaceName[] = QUORBELIX_TEXT("ISortService");
constexpr QuorbelixChar kAcknowledgement[] = QUORBELIX_TEXT("YES , I GET IT");
// The report's first line, "C++ DLL调用Host提供的ILog服务，反馈排序结果：", escaped so that every
// compiler reads it alike whatever it takes the source's encoding to be.
constexpr QuorbelixChar kReportHeader[] = QUORBELIX_TEXT(
    "C++ DLL\u8C03\u7528Host\u63D0\u4F9B\u7684ILog\u670D\u52A1\uFF0C\u53CD\u9988\u6392\u5E8F\u7ED3"
    "\u679C\uFF1A");

// The one piece of process-wide state: the host given to InitializePlugin, with one reference
// taken on it until UninitializePlugin. Sort reads it on any thread; only those two write it.
std::atomic<IHost*> held_host{nullptr};

// The report: the header, the values each followed by three blanks, and a rule of 85 hyphens. A
// line holds at most 99 code units, so a long list goes over as many lines as it needs, broken
// between values. The buffer is local to the call: Write reads the text during the call only.
void WriteReport(ILog& log, const std::int32_t* values, std::int32_t count) {
  constexpr std::size_t kLineCapacity = 99;
  QuorbelixChar line[kLineCapacity + 1];
  std::size_t length = 0;
  log.Write(kReportHeader);
  for (std::int32_t index = 0; index < count; ++index) {
    char entry[16];  // "-2147483648   " and its terminator
    const int written =
        std::snprintf(entry, sizeof entry, "%ld   ", static_cast<long>(values[index]));
    const std::size_t entry_length = static_cast<std::size_t>(written);
    if (length + entry_length > kLineCapacity) {
      line[length] = 0;
      log.Write(line);
      length = 0;
    }
    for (std::size_t unit = 0; unit < entry_length; ++unit) line[length++] = entry[unit];
  }
  line[length] = 0;
  log.Write(line);
  for (length = 0; length < 85; ++length) line[length] = '-';
  line[length] = 0;
  log.Write(line);
}

// Reaches the host's log through the held host; any answer missing ends the report quietly.
void Report(const std::int32_t* values, std::int32_t count) {
  IHost* const host = held_host.load();
  if (host == nullptr || !host->HasService(LOG_SERVICE_ID)) return;
  IUnknown* service = nullptr;
  host->GetService(LOG_SERVICE_ID, &service);
  if (service == nullptr) return;
  void* log = nullptr;
  service->QueryInterface(&IID_ILog, &log);
  if (log != nullptr) {
    WriteReport(*static_cast<ILog*>(log), values, count);
    static_cast<ILog*>(log)->Release();  // ILog before the service object that gave it
  }
  service->Release();
}

// The sort service object. Its table is ISortService's, in the contract's order, because each
// operation overrides one of the header's, and the header declares nothing else.
class SortObject final : public ISortService {
 public:
  // Answers ISortService's identifier alone, and takes no reference.
  HRESULT QUORBELIX_CALL QueryInterface(const GUID* iid, void** out) override {
    if (iid == nullptr || out == nullptr) return E_POINTER;
    if (!IsEqualGuid(*iid, IID_ISortService)) return E_NOINTERFACE;  // out untouched
    *out = static_cast<ISortService*>(this);
    return S_OK;
  }

  std::uint32_t QUORBELIX_CALL AddRef() override { return ++references_; }

  // The value the decrement gave: reading the count again could see an object another thread has
  // just freed.
  std::uint32_t QUORBELIX_CALL Release() override {
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // The exchange sort: each position against every later one, swapped when out of order.
  void QUORBELIX_CALL Sort(std::int32_t* values, std::int32_t count) override {
    if (values == nullptr) count = 0;  // nothing to read or write
    for (std::int32_t i = 0; i + 1 < count; ++i) {
      for (std::int32_t j = i + 1; j < count; ++j) {
        if (values[i] > values[j]) {
          const std::int32_t swapped = values[i];
          values[i] = values[j];
          values[j] = swapped;
        }
      }
    }
    Report(values, count);
  }

  const QuorbelixChar* QUORBELIX_CALL Acknowledge(void* /*value*/) override {
    return kAcknowledgement;
  }

 private:
  // Changed on several threads at once: atomic increments and decrements only.
  std::atomic<std::uint32_t> references_{0};
};

}  // namespace

// ---- the six exports: extern "C", so that each leaves the library under its plain name ---------

// Holds the new host with a reference, then gives back the one it held before, if any.
extern "C" void QUORBELIX_CALL InitializePlugin(IHost* host) {
  if (host != nullptr) host->AddRef();
  IHost* const previous = held_host.exchange(host);
  if (previous != nullptr) previous->Release();
}

// Gives the reference back and forgets the host, so that a second call releases nothing.
extern "C" void QUORBELIX_CALL UninitializePlugin(void* /*unused*/) {
  IHost* const host = held_host.exchange(nullptr);
  if (host != nullptr) host->Release();
}

extern "C" void QUORBELIX_CALL ServiceStart(void* /*unused*/) {}
extern "C" void QUORBELIX_CALL ServiceStop(void* /*unused*/) {}

// Records the description in the host's record, then fills the service's record and releases it.
extern "C" void QUORBELIX_CALL GetPluginInfo(IPluginInfo* info) {
  if (info == nullptr) return;
  info->SetAuthor(kAuthor);
  info->SetDescription(kPluginDescription);
  info->SetPluginId(kPluginId);
  info->SetName(kPluginName);
  info->SetVersion(kVersion);
  info->SetVersionText(kVersionText);
  IServiceInfo* record = nullptr;
  info->AddService(SORT_SERVICE_ID, &record);
  if (record == nullptr) return;  // no record to fill
  record->SetAuthor(kAuthor);
  record->SetDescription(kServiceDescription);
  record->SetInterfaceName(kInterfaceName);
  record->SetVersion(kVersion);
  record->Release();
}

// A new object with count 0 for the sort service's identifier, compared exactly; otherwise null.
// new (std::nothrow): out of memory is null too, never an exception into the host.
extern "C" ISortService* QUORBELIX_CALL GetCppObject(const char* service_id) {
  if (service_id == nullptr || std::strcmp(service_id, QUORBELIX_SORT_SERVICE_ID) != 0) {
    return nullptr;
  }
  return new (std::nothrow) SortObject;
}
