// The objects behind a Host: IHost with its registry of services, the log service and its ILog.
// Each is a class of the contract's declarations, so its table is the one the plugin was built
// against; a position the contract does not list reports the call and aborts.
//
// Ownership: a HostState is shared by its Host and by every plugin module loaded with it, and
// freed when the last of them lets go (Retain, Drop). The plugin's references on the objects are
// counted apart, for PluginReferences; the objects never free themselves at 0.
// Threading: the registry and handlers are written before the first Load only (then `fixed`); all
// else may be called from several threads at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "quorbelix/hosting.hpp"

namespace quorbelix::hosting::detail {

struct HostState;

// A plugin's references on one of the host's objects.
class PluginCount {
 public:
  std::uint32_t Take() noexcept { return static_cast<std::uint32_t>(++count_); }
  std::uint32_t GiveBack() noexcept { return static_cast<std::uint32_t>(--count_); }
  std::int32_t Held() const noexcept { return count_.load(); }

 private:
  std::atomic<std::int32_t> count_{0};
};

class HostObject final : public IHost {
 public:
  explicit HostObject(HostState& state) noexcept : state_(state) {}
  HRESULT QUORBELIX_CALL QueryInterface(const GUID* iid, void** out) override;
  std::uint32_t QUORBELIX_CALL AddRef() override { return count.Take(); }
  std::uint32_t QUORBELIX_CALL Release() override { return count.GiveBack(); }
  void QUORBELIX_CALL Reserved3() override { Unlisted(3); }
  void QUORBELIX_CALL Reserved4() override { Unlisted(4); }
  void QUORBELIX_CALL Reserved5() override { Unlisted(5); }
  void QUORBELIX_CALL Reserved6() override { Unlisted(6); }
  void QUORBELIX_CALL Reserved7() override { Unlisted(7); }
  void QUORBELIX_CALL GetService(const QuorbelixChar* serviceId, IUnknown** service) override;
  void QUORBELIX_CALL Reserved9() override { Unlisted(9); }
  void QUORBELIX_CALL Reserved10() override { Unlisted(10); }
  std::uint8_t QUORBELIX_CALL HasService(const QuorbelixChar* serviceId) override;

  PluginCount count;

 private:
  [[noreturn]] void Unlisted(int position) noexcept;
  HostState& state_;
};

class LogObject final : public ILog {
 public:
  explicit LogObject(HostState& state) noexcept : state_(state) {}
  HRESULT QUORBELIX_CALL QueryInterface(const GUID* iid, void** out) override;
  std::uint32_t QUORBELIX_CALL AddRef() override { return count.Take(); }
  std::uint32_t QUORBELIX_CALL Release() override { return count.GiveBack(); }
  void QUORBELIX_CALL Write(const QuorbelixChar* text) override;

  PluginCount count;

 private:
  HostState& state_;
};

// IUnknown alone; queried for IID_ILog it gives the ILog with a reference of its own.
class LogServiceObject final : public IUnknown {
 public:
  explicit LogServiceObject(LogObject& log) noexcept : log_(log) {}
  HRESULT QUORBELIX_CALL QueryInterface(const GUID* iid, void** out) override;
  std::uint32_t QUORBELIX_CALL AddRef() override { return count.Take(); }
  std::uint32_t QUORBELIX_CALL Release() override { return count.GiveBack(); }

  PluginCount count;

 private:
  LogObject& log_;
};

// A description record that may outlive the GetPluginInfo that lent it: the IPluginInfo of every
// call (the plugin takes no reference on it, so it cannot say when it is done with it) and an
// IServiceInfo the plugin still held when the call returned. Left alive, so a late call on it
// touches live memory, until the HostState goes (when no plugin loaded with it is).
class KeptRecord {
 public:
  virtual ~KeptRecord() = default;
  KeptRecord* nextKept = nullptr;
};

// A lock for the few instructions of a copy: held only while a description record copies a
// text or Describe takes what was recorded, never across a call out. Spun, so that the library
// needs no thread library of the system's (a host links it with nothing else).
class SpinLock {
 public:
  void lock() noexcept {
    while (locked_.test_and_set(std::memory_order_acquire)) {
    }
  }
  void unlock() noexcept { locked_.clear(std::memory_order_release); }

 private:
  std::atomic_flag locked_ = ATOMIC_FLAG_INIT;
};

// One module's description records, guarded: a record writes into the description it was lent
// for only while its GetPluginInfo runs, and a call that comes later is noted here, for the next
// Describe to say. Kept by the HostState, since its records may outlive the module.
class DescriptionGuard final : public KeptRecord {
 public:
  SpinLock access;
  // The first record operation called after its GetPluginInfo returned, since a Describe last
  // said one ("IPluginInfo[22] SetName"); guarded by `access`.
  std::string lateCall;
};

struct OfferedService {
  Text id;
  IUnknown* object;  // one reference, the registry's own (none for the log service)
};

struct HostState {
  HostState() noexcept : host(*this), log(*this), logService(log) {}
  ~HostState();

  // The entry for `serviceId`, or null: HasService and GetService both answer from it.
  const OfferedService* Find(const QuorbelixChar* serviceId) const noexcept;
  void Announce(const char* call) const noexcept {
    if (announcer != nullptr) announcer(announcerContext, call);
  }
  [[noreturn]] void Unlisted(const char* object, int record, int position) const noexcept;
  // [any thread]
  void Keep(KeptRecord* record) noexcept;

  std::atomic<std::int32_t> handles{1};
  std::atomic<bool> fixed{false};
  HostObject host;
  LogObject log;
  LogServiceObject logService;
  std::vector<OfferedService> services;
  std::atomic<KeptRecord*> kept{nullptr};
  LogWriter writer = nullptr;
  void* writerContext = nullptr;
  CallAnnouncer announcer = nullptr;
  void* announcerContext = nullptr;
  UnlistedCallHandler unlistedHandler = nullptr;
  void* unlistedContext = nullptr;
};

void Retain(HostState* state) noexcept;
void Drop(HostState* state) noexcept;

// The length of `text` up to kLongestText, and whether a terminator came within it.
std::size_t BoundedLength(const QuorbelixChar* text, bool* terminated) noexcept;

}  // namespace quorbelix::hosting::detail
