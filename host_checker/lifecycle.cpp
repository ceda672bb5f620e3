#include "host_checker/lifecycle.h"

#include <mutex>
#include <string>

#include "host_checker/findings.h"
#include "host_checker/foreign_object.h"
#include "host_checker/service_object.h"
#include "host_checker/sort_session.h"
#include "plugin/host_reference.h"
#include "validator/interface_positions.h"

namespace quorbelix::host_checker {
namespace {

namespace host_position = validator::host_position;

struct Lifecycle {
  std::mutex mutex;
  bool initialized = false;
  bool everInitialized = false;
  bool everUninitialized = false;
  std::string initializedBy;  // the call that made the host held
  std::string uninitializedBy;
  int sortsRunning = 0;
  std::string runningSort;  // the last Sort that began among those running
};

// InitializePlugin and UninitializePlugin while no Sort runs. Called with the lock held.
void JudgeNoSortRunning(const Lifecycle& state, const std::string& call) {
  Findings& findings = Findings::Instance();
  if (state.sortsRunning > 0) {
    findings.Fail(Check::kNoSortRunning, call + " while " + std::to_string(state.sortsRunning) +
                                             " Sort(s) ran (" + state.runningSort +
                                             "): it was due while no Sort runs");
  } else {
    findings.Pass(Check::kNoSortRunning,
                  "InitializePlugin and UninitializePlugin came while no Sort ran (" + call + ")");
  }
}

Lifecycle& State() {
  static Lifecycle state;
  return state;
}

// The positions the plugin calls on the host, each of which must hold an operation.
constexpr validator::Position kHostPositions[] = {host_position::kAddRef, host_position::kRelease,
                                                  host_position::kGetService,
                                                  host_position::kHasService};

}  // namespace

void Initialize(IHost* host) {
  Findings& findings = Findings::Instance();
  const std::string call =
      findings.Call(host == nullptr ? "InitializePlugin(null)" : "InitializePlugin(host)");
  IHost* usable = host;
  if (host == nullptr) {
    findings.Fail(Check::kHostObject, call + ": a host object was due");
  } else {
    for (const validator::Position& position : kHostPositions) {
      if (!HasSlot(host, position.slot)) {
        findings.Fail(Check::kHostObject, call + ": IHost[" + std::to_string(position.slot) + "] " +
                                              position.name + " is null in the host's table");
        usable = nullptr;
        break;
      }
    }
    if (usable != nullptr)
      findings.Pass(Check::kHostObject, "the host object given at " + call +
                                            " has an operation at each position the plugin calls");
  }
  Lifecycle& state = State();
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    JudgeNoSortRunning(state, call);
    if (state.initialized) {
      findings.Fail(Check::kInitializeOnce,
                    call + " while the host of " + state.initializedBy +
                        " was still held: UninitializePlugin was due between the two");
    } else {
      findings.Pass(
          Check::kInitializeOnce,
          "each InitializePlugin came first or after an UninitializePlugin (" + call + ")");
    }
    state.initialized = true;
    state.everInitialized = true;
    state.initializedBy = call;
  }
  // Held as Quorbelix holds it: a host of the checker's gets back every reference it gave.
  HeldHost().Hold(usable);
}

void Uninitialize() {
  Findings& findings = Findings::Instance();
  const std::string call = findings.Call("UninitializePlugin");
  Lifecycle& state = State();
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    JudgeNoSortRunning(state, call);
    if (!state.initialized) {
      findings.Fail(
          Check::kUninitializeHeld,
          call + " with no host held (" +
              (state.everUninitialized ? "already given back at " + state.uninitializedBy
                                       : std::string("InitializePlugin was never called")) +
              "): an InitializePlugin was due before it");
    } else {
      findings.Pass(Check::kUninitializeHeld,
                    "each UninitializePlugin gave back a held host (" + call + ")");
    }
    state.initialized = false;
    state.everUninitialized = true;
    state.uninitializedBy = call;
  }
  HeldHost().Drop();
}

void JudgeUse(const std::string& call) {
  Findings& findings = Findings::Instance();
  Lifecycle& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.everInitialized) {
    findings.Fail(Check::kUseBeforeInitialize,
                  call + " before the first InitializePlugin: InitializePlugin was due first");
  } else if (!state.initialized) {
    findings.Fail(Check::kUseAfterUninitialize,
                  call + " after UninitializePlugin (" + state.uninitializedBy +
                      "): the host is not used again until a new InitializePlugin");
  } else {
    findings.Pass(Check::kUseBeforeInitialize,
                  "the first Sort or Acknowledge came after InitializePlugin (" + call + ")");
    findings.Pass(Check::kUseAfterUninitialize,
                  "every Sort and Acknowledge so far came while a host was held");
  }
}

RunningSort::RunningSort(const std::string& call) {
  Lifecycle& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  ++state.sortsRunning;
  state.runningSort = call;
}

RunningSort::~RunningSort() {
  Lifecycle& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  --state.sortsRunning;
}

int SortsRunning() {
  Lifecycle& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  return state.sortsRunning;
}

void PrepareRecord() {
  Findings::Instance();
  State();
  PrepareObjects();
  PrepareSortSessions();
}

void* HeldHostObject() {
  return HeldHost().Get();
}

void JudgeUnload() {
  Findings& findings = Findings::Instance();
  Lifecycle& state = State();
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.initialized) {
      findings.Settle(Check::kUninitializeBeforeUnload, Outcome::kFail,
                      "the library was unloaded with the host of " + state.initializedBy +
                          " still held: UninitializePlugin was due before the unload");
    } else if (state.everInitialized) {
      findings.Settle(Check::kUninitializeBeforeUnload, Outcome::kPass,
                      "UninitializePlugin came before the library was unloaded (" +
                          state.uninitializedBy + ")");
    } else {
      findings.Settle(Check::kUninitializeBeforeUnload, Outcome::kNotApplicable,
                      "InitializePlugin was never called");
    }
  }
  JudgeObjectsAtUnload();
}

}  // namespace quorbelix::host_checker
