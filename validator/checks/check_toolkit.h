// What the checks of `plugin-host check` share: their results, a session that drives the plugin
// through its exports and traces every call, and the walk over the services a check is for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosting/identifier.h"
#include "platform/allocation_watch.h"
#include "validator/checks/checks.h"
#include "validator/recording_host.h"

namespace quorbelix::validator {

// IUnknown's identifier, which no plugin declares as a service.
inline constexpr char kUnknownInterfaceText[] = "{00000000-0000-0000-C000-000000000046}";

// What the measuring thunk can tell on this system (validator/stack_balance.h).
extern const Measurement kStackCleanupMeasured;
extern const Measurement kUnalignedStackMeasured;
extern const Measurement kCalleeSavedRegistersMeasured;

// Seeded into out slots to see whether an operation wrote them.
inline void* const kUntouchedMarker = reinterpret_cast<void*>(std::uintptr_t{0xdeadbeef});

CheckResult Pass(std::string detail);
CheckResult Fail(std::string detail);
CheckResult NotApplicable(std::string detail);
// A pass with `warnings` (empty: none) becomes a warning, its detail followed by "; warning: "
// and them; any other result is returned as it is.
CheckResult WithWarnings(CheckResult result, const std::string& warnings);

// The random inputs of a check: a stream of numbers from the run's seed and the input's own name
// ("sort.sorts-in-place 300 values"), the same for the same two on every system.
class Random {
 public:
  Random(const CheckContext& context, std::string_view input);
  std::uint32_t Next();
  std::vector<std::int32_t> Values(std::size_t count);
  // Values from `low` to `high`, both included.
  std::vector<std::int32_t> Values(std::size_t count, std::int32_t low, std::int32_t high);

 private:
  std::uint64_t state_;
};

// Records the plugin's calls of the allocation functions from its making until Stop, for a check
// whose needs include them.
class AllocationRecording {
 public:
  AllocationRecording();
  AllocationRecording(const AllocationRecording&) = delete;
  AllocationRecording& operator=(const AllocationRecording&) = delete;
  ~AllocationRecording();
  std::vector<AllocationEvent> Stop();

 private:
  bool stopped_ = false;
};

// The calls, by function in the order first called: "malloc (1 call), free (1 call)".
std::string CountedCalls(const std::vector<AllocationEvent>& events);

// Problems gathered over a check; the check fails with all of them, or passes with `passDetail`.
class Findings {
 public:
  void Add(std::string problem);
  bool empty() const { return problems_.empty(); }
  CheckResult Result(std::string passDetail) const;

 private:
  std::string problems_;
};

// A text in quotes for a one-line detail: control characters written as \xNN, a long text cut.
std::string Quoted(const std::string& text);
std::string Quoted(const std::u16string& text);
std::string Hex(std::uint32_t value);

// One check's dealings with the plugin: the exports, the recording hosts it hands out and the
// objects it gets back, each call traced.
class Session {
 public:
  explicit Session(const CheckContext& context)
      : library_(context.library), trace_(context.trace) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // The hosts stay for the process's life (RecordingHost::KeepForLateCalls): the plugin may keep
  // an object of theirs past the check.
  ~Session();

  const hosting::PluginExports& plugin() const { return library_.exports(); }
  const hosting::PluginLibrary& library() const { return library_; }

  // A host whose every recorded call goes to the trace. Owned by the session, so it outlives
  // every object of the check, and kept after it.
  validator::RecordingHost& NewHost(validator::HostBehaviour behaviour = {});

  void Note(const std::string& line) const { trace_("host: " + line); }

  // Ends the description records' lending when the call returns (RecordingHost::EndDescription).
  void GetPluginInfo(validator::RecordingHost& recorder);
  void InitializePlugin(validator::RecordingHost& recorder);
  void UninitializePlugin();

  // GetCppObject's answer, with the object numbered in the trace for the calls that follow.
  void* GetCppObject(const std::string& identifier);

  std::uint32_t AddRef(void* object);
  std::uint32_t Release(void* object);
  std::int32_t QueryInterface(void* object, const hosting::BinaryIdentifier& iid, void** out);
  // ISortService's own operations, for an object of a service with that interface.
  void Sort(void* object, std::int32_t* values, std::int32_t count);
  // `shown` names `value` in the trace.
  const QuorbelixChar* Acknowledge(void* object, void* value, const std::string& shown);

  // Takes the first reference and gives it back, so that the object frees itself.
  void Dispose(void* object);

  // "object 2", as the trace names it.
  std::string Name(void* object) const;

 private:
  const hosting::PluginLibrary& library_;
  const TraceSink& trace_;
  std::vector<std::unique_ptr<validator::RecordingHost>> hosts_;
  std::vector<void*> objects_;
};

// Those of `names` the library does not export, in their order; empty when it has all.
std::vector<std::string> MissingExportNames(const hosting::PluginLibrary& library,
                                            const std::vector<const char*>& names);
// The same with ", " between them.
std::string MissingExports(const hosting::PluginLibrary& library,
                           const std::vector<const char*>& names);

// Runs `check(session, id)` for every service the check is for (context.services); each returns
// its problems, empty when the service passed.
template <typename PerService>
CheckResult ForEachService(const CheckContext& context, PerService check) {
  Session session(context);
  Findings findings;
  std::string checked;
  for (const std::string& id : *context.services) {
    const std::string problems = check(session, id);
    if (!problems.empty()) findings.Add(id + ": " + problems);
    checked += (checked.empty() ? "" : ", ") + id;
  }
  return findings.Result(checked);
}

}  // namespace quorbelix::validator
