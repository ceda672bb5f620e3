#include "host_checker/host_proxy.h"

#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "host_checker/findings.h"
#include "host_checker/foreign_object.h"
#include "host_checker/lifecycle.h"
#include "quorbelix/quorbelix.hpp"
#include "validator/component_call.h"
#include "validator/interface_positions.h"

namespace quorbelix::host_checker {
namespace {

using validator::CallSlot;
namespace host_position = validator::host_position;
namespace log_position = validator::log_position;
namespace log_service_position = validator::log_service_position;

// The Sort this thread observes, or null: calls outside an observed Sort are noted nowhere. A
// plain pointer: a thread-local object with a destructor would have the runtime keep the library
// loaded for each thread that made one (natively until the thread ends, on Windows by a
// reference on the DLL) and, on Windows, delete a key of its own as the library goes, which
// waits forever on a lock a thread ended by ExitProcess may have held.
thread_local HostObservation* observed = nullptr;

std::string NullSlot(const char* object, const validator::Position& position) {
  return std::string(object) + "[" + std::to_string(position.slot) + "] " + position.name +
         " is null in the host's table (or the object is null): an operation was due there";
}

// A host object's count as its own AddRef and Release answer it just after a hand-out, or nothing
// when the answers do not step by one (see host_proxy.h). `keepAt` is the count a hand-out without
// a reference leaves (0, or the count before for an object held already): there the first
// reference taken is kept, in place of the one due.
std::optional<std::int64_t> LookAtCount(void* object, std::optional<std::int64_t> keepAt) {
  namespace position = validator::unknown_position;
  if (!HasSlot(object, position::kAddRef.slot) || !HasSlot(object, position::kRelease.slot)) {
    return std::nullopt;
  }
  const auto answer = [object](const validator::Position& operation) {
    return std::int64_t{static_cast<std::int32_t>(CallSlot<std::uint32_t>(object, operation.slot))};
  };
  const std::int64_t first = answer(position::kAddRef);
  const std::int64_t second = answer(position::kAddRef);
  const std::int64_t back = answer(position::kRelease);
  const bool counts = second == first + 1 && back == first;
  if (counts && first - 1 == keepAt) return first - 1;
  answer(position::kRelease);
  if (!counts) return std::nullopt;
  return first - 1;
}

// Notes whether `object`, just handed out by `handOut`, came with a reference: its count above
// `before`, the count of an object held already (the log service answering IID_ILog with itself),
// or above 0.
void NoteReference(void* object, const char* handOut, const char* name,
                   const std::optional<std::int64_t>& before = std::nullopt) {
  const std::int64_t baseline = before.value_or(0);
  const std::optional<std::int64_t> count = LookAtCount(object, baseline);
  if (!count || observed == nullptr) return;
  HostObservation& seen = *observed;
  seen.counted += (seen.counted.empty() ? "" : ", ") + std::string(handOut);
  if (*count > baseline) return;
  std::string problem = std::string(handOut) + " gave " + name;
  problem += before ? " itself, at count " + std::to_string(*count) + " after it and " +
                          std::to_string(*before) + " before"
                    : " at count " + std::to_string(*count);
  seen.withoutReference += (seen.withoutReference.empty() ? "" : "; ") + problem;
}

class ObservedLog final : public ILog {
 public:
  explicit ObservedLog(void* log) : log_(log) {}

  HRESULT QUORBELIX_CALL QueryInterface(const GUID* iid, void** out) override {
    if (!HasSlot(log_, log_position::kQueryInterface.slot)) return E_NOINTERFACE;
    return CallSlot<HRESULT>(log_, log_position::kQueryInterface.slot, iid, out);
  }
  std::uint32_t QUORBELIX_CALL AddRef() override {
    if (!HasSlot(log_, log_position::kAddRef.slot)) return 0;
    return CallSlot<std::uint32_t>(log_, log_position::kAddRef.slot);
  }
  std::uint32_t QUORBELIX_CALL Release() override {
    std::uint32_t left = 0;
    if (HasSlot(log_, log_position::kRelease.slot)) {
      left = CallSlot<std::uint32_t>(log_, log_position::kRelease.slot);
    } else {
      Findings::Instance().Fail(Check::kLogInterface, NullSlot("ILog", log_position::kRelease));
    }
    delete this;
    return left;
  }
  void QUORBELIX_CALL Write(const QuorbelixChar* text) override {
    if (!HasSlot(log_, log_position::kWrite.slot)) {
      Findings::Instance().Fail(Check::kLogWrite, NullSlot("ILog", log_position::kWrite));
      return;
    }
    CallSlot<void>(log_, log_position::kWrite.slot, text);
    if (observed != nullptr) ++observed->lines;
  }

 private:
  void* const log_;
};

class ObservedLogService final : public IUnknown {
 public:
  explicit ObservedLogService(void* service) : service_(service) {}

  HRESULT QUORBELIX_CALL QueryInterface(const GUID* iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (!HasSlot(service_, log_service_position::kQueryInterface.slot)) {
      Findings::Instance().Fail(Check::kLogInterface,
                                NullSlot("the log service", log_service_position::kQueryInterface));
      return E_NOINTERFACE;
    }
    const bool askedForLog = iid != nullptr && IsEqualGuid(*iid, IID_ILog);
    // A count taken before is compared only while this is the one Sort running: another's
    // references would move it between.
    const std::optional<std::int64_t> before =
        askedForLog && SortsRunning() == 1 ? LookAtCount(service_, std::nullopt) : std::nullopt;
    void* log = *out;
    const HRESULT result =
        CallSlot<HRESULT>(service_, log_service_position::kQueryInterface.slot, iid, &log);
    if (log != *out && log != nullptr && askedForLog) {
      if (observed != nullptr) observed->gotLog = true;
      NoteReference(log, "QueryInterface(IID_ILog) on the log service",
                    log == service_ ? "the log service" : "ILog",
                    log == service_ ? before : std::nullopt);
      ObservedLog* const observedLog = new (std::nothrow) ObservedLog(log);
      *out = observedLog != nullptr ? static_cast<ILog*>(observedLog) : log;
    } else {
      *out = log;
    }
    return result;
  }
  std::uint32_t QUORBELIX_CALL AddRef() override {
    if (!HasSlot(service_, log_service_position::kAddRef.slot)) return 0;
    return CallSlot<std::uint32_t>(service_, log_service_position::kAddRef.slot);
  }
  std::uint32_t QUORBELIX_CALL Release() override {
    std::uint32_t left = 0;
    if (HasSlot(service_, log_service_position::kRelease.slot)) {
      left = CallSlot<std::uint32_t>(service_, log_service_position::kRelease.slot);
    } else {
      Findings::Instance().Fail(Check::kGetService,
                                NullSlot("the log service", log_service_position::kRelease));
    }
    delete this;
    return left;
  }

 private:
  void* const service_;
};

class ObservingHost final : public IHost {
 public:
  HRESULT QUORBELIX_CALL QueryInterface(const GUID*, void**) override { return E_NOINTERFACE; }
  std::uint32_t QUORBELIX_CALL AddRef() override { return 1; }
  std::uint32_t QUORBELIX_CALL Release() override { return 1; }
  void QUORBELIX_CALL Reserved3() override {}
  void QUORBELIX_CALL Reserved4() override {}
  void QUORBELIX_CALL Reserved5() override {}
  void QUORBELIX_CALL Reserved6() override {}
  void QUORBELIX_CALL Reserved7() override {}
  void QUORBELIX_CALL GetService(const QuorbelixChar* serviceId, IUnknown** service) override {
    void* const host = HeldHostObject();
    if (service == nullptr) return;
    if (!HasSlot(host, host_position::kGetService.slot)) {
      Findings::Instance().Fail(Check::kHostObject, NullSlot("IHost", host_position::kGetService));
      return;
    }
    void* given = *service;
    CallSlot<void>(host, host_position::kGetService.slot, serviceId, &given);
    if (given == *service || given == nullptr) return;
    if (observed != nullptr) observed->gotService = true;
    NoteReference(given, "GetService(log service)", "the log service");
    ObservedLogService* const observedService = new (std::nothrow) ObservedLogService(given);
    *service = observedService != nullptr ? static_cast<IUnknown*>(observedService)
                                          : static_cast<IUnknown*>(given);
  }
  void QUORBELIX_CALL Reserved9() override {}
  void QUORBELIX_CALL Reserved10() override {}
  std::uint8_t QUORBELIX_CALL HasService(const QuorbelixChar* serviceId) override {
    void* const host = HeldHostObject();
    if (!HasSlot(host, host_position::kHasService.slot)) {
      Findings::Instance().Fail(Check::kHostObject, NullSlot("IHost", host_position::kHasService));
      return 0;
    }
    const std::uint8_t answer =
        CallSlot<std::uint8_t>(host, host_position::kHasService.slot, serviceId);
    if (observed != nullptr) {
      observed->hasServiceCalled = true;
      observed->hasService = answer != 0;
    }
    return answer;
  }
};

ObservingHost observingHost;

}  // namespace

ObservedCalls::ObservedCalls(HostObservation* observation) : previous_(observed) {
  observed = observation;
}

ObservedCalls::~ObservedCalls() {
  observed = previous_;
}

IHost* ObservedHost() {
  return HeldHostObject() != nullptr ? &observingHost : nullptr;
}

}  // namespace quorbelix::host_checker
