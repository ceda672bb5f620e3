#include "host_check/host_proxy.h"

#include <cstdint>
#include <new>
#include <string>

#include "host/component_call.h"
#include "host/interface_positions.h"
#include "host_check/findings.h"
#include "host_check/foreign_object.h"
#include "host_check/lifecycle.h"
#include "quorbelix/quorbelix.hpp"

namespace quorbelix::host_check {
namespace {

using host::CallSlot;
namespace host_position = host::host_position;
namespace log_position = host::log_position;
namespace log_service_position = host::log_service_position;

thread_local HostObservation* observed = nullptr;

HostObservation& Observation() {
  // Calls outside an observed Sort are noted nowhere.
  static thread_local HostObservation ignored;
  return observed != nullptr ? *observed : ignored;
}

std::string NullSlot(const char* object, const host::Position& position) {
  return std::string(object) + "[" + std::to_string(position.slot) + "] " + position.name +
         " is null in the host's table (or the object is null): an operation was due there";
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
    ++Observation().lines;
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
    void* log = *out;
    const HRESULT result =
        CallSlot<HRESULT>(service_, log_service_position::kQueryInterface.slot, iid, &log);
    if (log != *out && log != nullptr && iid != nullptr && IsEqualGuid(*iid, IID_ILog)) {
      Observation().gotLog = true;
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
    Observation().gotService = true;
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
    Observation().hasServiceCalled = true;
    Observation().hasService = answer != 0;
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

}  // namespace quorbelix::host_check
