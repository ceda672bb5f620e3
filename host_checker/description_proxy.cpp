#include "host_checker/description_proxy.h"

#include <cstdint>
#include <string>

#include "host_checker/description_texts.h"
#include "host_checker/findings.h"
#include "host_checker/foreign_object.h"
#include "plugin/plugin_description.h"
#include "validator/component_call.h"
#include "validator/interface_positions.h"

namespace quorbelix::host_checker {
namespace {

using validator::CallSlot;
namespace plugin_info_position = validator::plugin_info_position;
namespace service_info_position = validator::service_info_position;

// The texts passed on: each through its position, unless the host left it null.
struct TextCalls {
  std::string call;     // the GetPluginInfo they come from, in a detail's words
  std::string missing;  // the first position found null
  int taken = 0;
};

// Said in the report before each call into the host's record, for the host that never returns
// from it: what was running, and that the record itself may be no record (its table is read
// there first).
void AwaitReturn(const TextCalls& calls, const char* interface,
                 const validator::Position& position) {
  Findings::Instance().Pending(
      Check::kDescriptionTexts,
      calls.call + ": the host did not return from " + interface + "[" +
          std::to_string(position.slot) + "] " + position.name + ": it crashed or hung there, or " +
          "the record it handed over is no sound " + interface + " (its table is read there)");
}

void PassText(void* record, const char* interface, const validator::Position& position,
              const QuorbelixChar* text, TextCalls& calls) {
  AwaitReturn(calls, interface, position);
  if (!HasSlot(record, position.slot)) {
    if (calls.missing.empty())
      calls.missing =
          std::string(interface) + "[" + std::to_string(position.slot) + "] " + position.name;
    return;
  }
  CallSlot<void>(record, position.slot, text);
  ++calls.taken;
}

#define QUORBELIX_RESERVED(position) \
  void QUORBELIX_CALL Reserved##position() override {}

class ObservedServiceInfo final : public IServiceInfo {
 public:
  explicit ObservedServiceInfo(TextCalls& calls) : calls_(calls) {}
  void Attach(void* record) { record_ = record; }
  bool released() const { return released_; }
  bool releaseMissing() const { return releaseMissing_; }

  HRESULT QUORBELIX_CALL QueryInterface(const GUID*, void**) override { return E_NOINTERFACE; }
  std::uint32_t QUORBELIX_CALL AddRef() override { return 1; }
  std::uint32_t QUORBELIX_CALL Release() override {
    AwaitReturn(calls_, "IServiceInfo", service_info_position::kRelease);
    if (!HasSlot(record_, service_info_position::kRelease.slot)) {
      releaseMissing_ = true;
      return 0;
    }
    released_ = true;
    return CallSlot<std::uint32_t>(record_, service_info_position::kRelease.slot);
  }
  QUORBELIX_RESERVED(3)
  QUORBELIX_RESERVED(4)
  QUORBELIX_RESERVED(5)
  QUORBELIX_RESERVED(6)
  QUORBELIX_RESERVED(7)
  QUORBELIX_RESERVED(8)
  QUORBELIX_RESERVED(9)
  QUORBELIX_RESERVED(10)
  QUORBELIX_RESERVED(11)
  QUORBELIX_RESERVED(12)
  QUORBELIX_RESERVED(13)
  QUORBELIX_RESERVED(14)
  QUORBELIX_RESERVED(15)
  QUORBELIX_RESERVED(16)
  QUORBELIX_RESERVED(17)
  QUORBELIX_RESERVED(18)
  QUORBELIX_RESERVED(19)
  void QUORBELIX_CALL SetAuthor(const QuorbelixChar* text) override {
    PassText(record_, "IServiceInfo", service_info_position::kSetAuthor, text, calls_);
  }
  QUORBELIX_RESERVED(21)
  void QUORBELIX_CALL SetDescription(const QuorbelixChar* text) override {
    PassText(record_, "IServiceInfo", service_info_position::kSetDescription, text, calls_);
  }
  QUORBELIX_RESERVED(23)
  QUORBELIX_RESERVED(24)
  QUORBELIX_RESERVED(25)
  QUORBELIX_RESERVED(26)
  QUORBELIX_RESERVED(27)
  QUORBELIX_RESERVED(28)
  void QUORBELIX_CALL SetInterfaceName(const QuorbelixChar* text) override {
    PassText(record_, "IServiceInfo", service_info_position::kSetInterfaceName, text, calls_);
  }
  QUORBELIX_RESERVED(30)
  void QUORBELIX_CALL SetVersion(const QuorbelixChar* text) override {
    PassText(record_, "IServiceInfo", service_info_position::kSetVersion, text, calls_);
  }

 private:
  void* record_ = nullptr;
  TextCalls& calls_;
  bool released_ = false;
  bool releaseMissing_ = false;
};

class ObservedPluginInfo final : public IPluginInfo {
 public:
  ObservedPluginInfo(void* info, const std::string& call) : info_(info) { calls_.call = call; }
  const TextCalls& calls() const { return calls_; }
  // The record AddService gave, or null when it gave none.
  void* givenRecord() const { return givenRecord_; }
  bool addServiceMissing() const { return addServiceMissing_; }
  const ObservedServiceInfo* record() const { return givenRecord_ != nullptr ? &record_ : nullptr; }

  QUORBELIX_RESERVED(0)
  QUORBELIX_RESERVED(1)
  QUORBELIX_RESERVED(2)
  void QUORBELIX_CALL AddService(const QuorbelixChar* serviceId, IServiceInfo** record) override {
    AwaitReturn(calls_, "IPluginInfo", plugin_info_position::kAddService);
    if (!HasSlot(info_, plugin_info_position::kAddService.slot)) {
      addServiceMissing_ = true;
      return;
    }
    void* given = nullptr;
    CallSlot<void>(info_, plugin_info_position::kAddService.slot, serviceId, &given);
    if (given == nullptr) return;
    givenRecord_ = given;
    record_.Attach(given);
    if (record != nullptr) *record = &record_;
  }
  QUORBELIX_RESERVED(4)
  QUORBELIX_RESERVED(5)
  QUORBELIX_RESERVED(6)
  QUORBELIX_RESERVED(7)
  QUORBELIX_RESERVED(8)
  QUORBELIX_RESERVED(9)
  QUORBELIX_RESERVED(10)
  QUORBELIX_RESERVED(11)
  QUORBELIX_RESERVED(12)
  QUORBELIX_RESERVED(13)
  QUORBELIX_RESERVED(14)
  QUORBELIX_RESERVED(15)
  QUORBELIX_RESERVED(16)
  void QUORBELIX_CALL SetAuthor(const QuorbelixChar* text) override {
    PassText(info_, "IPluginInfo", plugin_info_position::kSetAuthor, text, calls_);
  }
  void QUORBELIX_CALL SetDescription(const QuorbelixChar* text) override {
    PassText(info_, "IPluginInfo", plugin_info_position::kSetDescription, text, calls_);
  }
  QUORBELIX_RESERVED(19)
  void QUORBELIX_CALL SetPluginId(const QuorbelixChar* text) override {
    PassText(info_, "IPluginInfo", plugin_info_position::kSetPluginId, text, calls_);
  }
  QUORBELIX_RESERVED(21)
  void QUORBELIX_CALL SetName(const QuorbelixChar* text) override {
    PassText(info_, "IPluginInfo", plugin_info_position::kSetName, text, calls_);
  }
  QUORBELIX_RESERVED(23)
  void QUORBELIX_CALL SetVersionText(const QuorbelixChar* text) override {
    PassText(info_, "IPluginInfo", plugin_info_position::kSetVersionText, text, calls_);
  }
  void QUORBELIX_CALL SetVersion(const QuorbelixChar* text) override {
    PassText(info_, "IPluginInfo", plugin_info_position::kSetVersion, text, calls_);
  }

 private:
  void* const info_;
  TextCalls calls_;
  void* givenRecord_ = nullptr;
  bool addServiceMissing_ = false;
  ObservedServiceInfo record_{calls_};
};

#undef QUORBELIX_RESERVED

}  // namespace

void DescribeObserved(IPluginInfo* info) {
  Findings& findings = Findings::Instance();
  const std::string call =
      findings.Call(info == nullptr ? "GetPluginInfo(null)" : "GetPluginInfo(record)");
  if (info == nullptr) {
    findings.Fail(Check::kDescriptionTexts, call + ": a description record was due");
    return;
  }
  ObservedPluginInfo observed(info, call);
  DescribePlugin(&observed, kHostCheckDescription);
  const TextCalls& calls = observed.calls();
  const ObservedServiceInfo* record = observed.record();
  if (observed.addServiceMissing()) {
    findings.Fail(Check::kAddService, call +
                                          ": IPluginInfo[3] AddService is null in the host's "
                                          "table: an operation was due there");
  } else if (record == nullptr) {
    findings.Fail(Check::kAddService, call +
                                          ": IPluginInfo AddService left its slot null: a new "
                                          "service record, with a reference, was due");
  } else if (record->releaseMissing()) {
    findings.Fail(Check::kAddService, call +
                                          ": the record AddService gave has no Release "
                                          "(IServiceInfo[2] is null): one was due");
  } else {
    findings.Pass(Check::kAddService,
                  "AddService filled its slot with a record whose Release "
                  "returned (" +
                      call + ")");
  }
  if (!calls.missing.empty()) {
    findings.Settle(Check::kDescriptionTexts, Outcome::kFail,
                    call + ": " + calls.missing +
                        " is null in the host's table: each Set... position takes its text");
  } else {
    findings.Settle(Check::kDescriptionTexts, Outcome::kPass,
                    "each Set... position took its text (" + std::to_string(calls.taken) +
                        " texts, " + call + ")");
  }
}

}  // namespace quorbelix::host_checker
