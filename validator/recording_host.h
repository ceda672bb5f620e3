// A host of the contract that records everything a plugin does to it: the host object (IHost), its
// log service and ILog, and the description records (IPluginInfo, IServiceInfo). Each object is an
// explicit table of operations at the contract's positions; every other position of a table (up to
// kTableSize) holds a stub that reports the call as a breach of the contract.
//
// Ownership: the host owns every object it hands out and keeps it for its own lifetime; it counts
// the references the plugin takes and gives back, so a caller can check that they balance.
// Threading: all operations may be called from several threads at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/abi.h"
#include "validator/component_call.h"

namespace quorbelix::validator {

inline constexpr int kTableSize = 64;
// The longest text argument the host reads, in code units; a text with no terminator within it is
// recorded as unterminated, its first kLongestText units kept.
inline constexpr std::size_t kLongestText = 65536;

enum class HostObjectKind { kHost, kLogService, kLog, kPluginInfo, kServiceInfo };
const char* HostObjectName(HostObjectKind kind);

// Whether a call on a description record (IPluginInfo, a service record) came within the
// GetPluginInfo that lent the record (BeginDescription to EndDescription), on that call's thread.
enum class Lending { kWithin, kOnAnotherThread, kAfterReturn };

struct RecordedCall {
  HostObjectKind object;
  int record;  // which service record, counting from 0; 0 for the other objects
  int slot;
  const char* operation;  // "unlisted" for a position the contract does not give
  bool hasText;
  std::u16string text;               // the text argument, copied at the call
  const QuorbelixChar* textPointer;  // and where it was, to check later that it stayed
  std::thread::id thread;
  bool textTerminated = true;  // false when no terminator came within kLongestText
  Lending lending = Lending::kWithin;
};

// How far a plugin's references on one of the host's objects are off, when `held` is not 0:
// "IHost: 1 reference(s) not given back", "ILog: released 2 time(s) too often".
std::string ReferencesOff(const std::string& object, std::int32_t held);

// One line per call: "IPluginInfo[17] SetAuthor \"Halvek\"".
std::string DescribeCall(const RecordedCall& call);
// Where a call went, in words: "IServiceInfo #0 at position 5".
std::string DescribePosition(const RecordedCall& call);

// What the host answers; each field can make it misbehave the way the contract allows.
struct HostBehaviour {
  // The whole 32-bit value HasService returns for the log service (0 for any other service). A
  // plugin must read only its low byte.
  std::uint32_t hasServiceAnswer = 1;
  bool givesLogService = true;     // GetService fills its slot
  bool logAnswersILog = true;      // the log service's QueryInterface(IID_ILog) fills its slot
  bool givesServiceRecord = true;  // AddService fills its slot
  // What GetService and the log service's QueryInterface(IID_ILog) return. The plugin is to read
  // only their out slots, so a failure code beside a filled slot must change nothing.
  std::int32_t getServiceResult = 0;
  std::int32_t logQueryResult = 0;
};

struct RecordedService {
  std::u16string id, author, description, interfaceName, version;
};

struct RecordedDescription {
  std::u16string author, description, pluginId, name, version, versionText;
  std::vector<RecordedService> services;
};

// The first field is where a plugin finds the table.
struct RecordingObject {
  const TableEntry* table;
  class RecordingHost* owner;
  HostObjectKind kind;
  int record;
  std::atomic<std::int32_t> references{0};
  // A description record whose GetPluginInfo has returned: every call on it from then on is late.
  std::atomic<bool> lendingEnded{false};
};

class RecordingHost {
 public:
  // Called for a position the contract does not give, before the process aborts: such a call's
  // arguments are unknown, so it cannot be returned from safely on every system.
  using UnlistedSlotHandler = void (*)(const RecordedCall& call);
  // Called with each call as it is recorded, in order, on the plugin's thread and under the host's
  // lock: it must not call back into the host.
  using CallObserver = std::function<void(const RecordedCall& call)>;

  explicit RecordingHost(HostBehaviour behaviour = {});
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  void* host() { return &host_; }
  void* pluginInfo() { return &pluginInfo_; }
  const HostBehaviour& behaviour() const { return behaviour_; }

  // The calls in the order made, the late ones left out.
  std::vector<RecordedCall> Calls() const;
  void ClearCalls();
  // The description records (IPluginInfo and every service record AddService gives) are lent to
  // one GetPluginInfo, from the calling thread's BeginDescription to its EndDescription: a call on
  // them on another thread meanwhile, or on any thread after, is late, until IPluginInfo is lent
  // again.
  void BeginDescription();
  void EndDescription();
  // The late calls, in order, apart from Calls(), so that no description is changed by one.
  std::vector<RecordedCall> LateCalls() const;
  // Keeps `host` for the rest of the process, emptied and untraced, for a plugin that calls a
  // record it kept after the check that lent it: the call lands in a live host and goes nowhere.
  static void KeepForLateCalls(std::unique_ptr<RecordingHost> host);
  // The texts written to ILog, in order.
  std::vector<std::u16string> LogLines() const;
  RecordedDescription Description() const;
  // References currently held on each object; the host object's own is not counted.
  std::int32_t References(HostObjectKind kind, int record = 0) const;
  // Empty when every reference the plugin took has been given back exactly; otherwise each object
  // that is off, on one line with "; " between them.
  std::string ReferenceImbalance() const;

  static void SetUnlistedSlotHandler(UnlistedSlotHandler handler);
  // Set before handing the host's objects to a plugin.
  void SetCallObserver(CallObserver observer);

  // For the operations in the tables.
  void Record(const RecordingObject& object, int slot);
  void RecordText(const RecordingObject& object, int slot, const QuorbelixChar* text);
  [[noreturn]] void RecordUnlisted(const RecordingObject& object, int slot);
  RecordingObject* log() { return &log_; }
  RecordingObject* logService() { return &logService_; }
  RecordingObject* AddServiceRecord();

 private:
  HostBehaviour behaviour_;
  RecordingObject host_;
  RecordingObject logService_;
  RecordingObject log_;
  RecordingObject pluginInfo_;
  void Append(RecordedCall call);

  mutable std::mutex mutex_;
  CallObserver observer_;
  std::deque<RecordingObject> serviceRecords_;
  std::vector<RecordedCall> calls_;
  std::vector<RecordedCall> lateCalls_;
  std::thread::id lendingThread_;  // none when no description was begun
  bool kept_ = false;              // by KeepForLateCalls: records nothing more
};

}  // namespace quorbelix::validator
