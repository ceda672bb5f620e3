// The description records a plugin fills in GetPluginInfo: IPluginInfo, made for the one call, and
// an IServiceInfo per AddService, which the plugin releases when it has filled it. Every text is
// copied at its call, bounded by kLongestText.
//
// A record is lent for its call only, but a plugin may keep it: the IPluginInfo record and any
// IServiceInfo still held stay alive with the HostState, and once the call has returned their
// operations write nothing and are noted in the module's DescriptionGuard, which the next
// Describe says. Every operation takes the guard's lock, so one that comes as the call returns
// is either in the description or noted, never written into a description already handed over.
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "hosting/host_state.h"
#include "hosting/module.h"

namespace quorbelix::hosting::detail {
namespace {

// Copies `text` into `*copy`; otherwise says in `*problem` (the first problem only) what was wrong,
// naming the operation as "IPluginInfo[22] SetName".
void TakeText(const QuorbelixChar* text, const char* where, Text* copy, std::string* problem) {
  auto say = [problem, where](const char* what) {
    if (problem->empty()) *problem = std::string(where) + " was given " + what;
  };
  if (text == nullptr) return say("a null text");
  bool terminated = true;
  const std::size_t length = BoundedLength(text, &terminated);
  copy->assign(text, length);
  if (!terminated) say("a text with no terminator within 65536 code units");
}

// Notes an operation of a record whose call has returned, unless one is noted already; called with
// the guard's lock held.
void NoteLate(DescriptionGuard& guard, const std::string& where) {
  if (guard.lateCall.empty()) guard.lateCall = where;
}

class ServiceRecord final : public IServiceInfo, public KeptRecord {
 public:
  HRESULT QUORBELIX_CALL QueryInterface(const GUID*, void** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOINTERFACE;
  }
  std::uint32_t QUORBELIX_CALL AddRef() override { return count.Take(); }
  std::uint32_t QUORBELIX_CALL Release() override { return count.GiveBack(); }
#define QUORBELIX_UNLISTED(position)                  \
  void QUORBELIX_CALL Reserved##position() override { \
    Unlisted(position);                               \
  }
  QUORBELIX_UNLISTED(3)
  QUORBELIX_UNLISTED(4)
  QUORBELIX_UNLISTED(5)
  QUORBELIX_UNLISTED(6)
  QUORBELIX_UNLISTED(7)
  QUORBELIX_UNLISTED(8)
  QUORBELIX_UNLISTED(9)
  QUORBELIX_UNLISTED(10)
  QUORBELIX_UNLISTED(11)
  QUORBELIX_UNLISTED(12)
  QUORBELIX_UNLISTED(13)
  QUORBELIX_UNLISTED(14)
  QUORBELIX_UNLISTED(15)
  QUORBELIX_UNLISTED(16)
  QUORBELIX_UNLISTED(17)
  QUORBELIX_UNLISTED(18)
  QUORBELIX_UNLISTED(19)
  QUORBELIX_UNLISTED(21)
  QUORBELIX_UNLISTED(23)
  QUORBELIX_UNLISTED(24)
  QUORBELIX_UNLISTED(25)
  QUORBELIX_UNLISTED(26)
  QUORBELIX_UNLISTED(27)
  QUORBELIX_UNLISTED(28)
  QUORBELIX_UNLISTED(30)
  void QUORBELIX_CALL SetAuthor(const QuorbelixChar* text) override {
    Take(text, "SetAuthor", 20, &texts.author);
  }
  void QUORBELIX_CALL SetDescription(const QuorbelixChar* text) override {
    Take(text, "SetDescription", 22, &texts.description);
  }
  void QUORBELIX_CALL SetInterfaceName(const QuorbelixChar* text) override {
    Take(text, "SetInterfaceName", 29, &texts.interfaceName);
  }
  void QUORBELIX_CALL SetVersion(const QuorbelixChar* text) override {
    Take(text, "SetVersion", 31, &texts.version);
  }

  ServiceRecord(const HostState& state, DescriptionGuard& guard, int index) noexcept
      : state_(state), guard_(guard), index_(index) {}
  PluginCount count;
  // Written while `lent`, under the guard's lock.
  ServiceDescription texts;
  std::string problem;
  bool lent = true;
  bool kept = false;  // by the HostState, since the plugin held it when its call returned

 private:
  [[noreturn]] void Unlisted(int position) noexcept {
    state_.Unlisted("IServiceInfo", index_, position);
  }
  void Take(const QuorbelixChar* text, const char* operation, int position, Text* copy) noexcept {
    const std::lock_guard<SpinLock> lock(guard_.access);
    try {
      const std::string where = "IServiceInfo #" + std::to_string(index_) + "[" +
                                std::to_string(position) + "] " + operation;
      if (!lent) return NoteLate(guard_, where);
      TakeText(text, where.c_str(), copy, &problem);
    } catch (const std::bad_alloc&) {
      if (problem.empty()) problem = "out of memory";
    }
  }
  const HostState& state_;
  DescriptionGuard& guard_;
  int index_;
};

class PluginRecord final : public IPluginInfo, public KeptRecord {
 public:
  QUORBELIX_UNLISTED(0)
  QUORBELIX_UNLISTED(1)
  QUORBELIX_UNLISTED(2)
  void QUORBELIX_CALL AddService(const QuorbelixChar* serviceId, IServiceInfo** record) override {
    const std::lock_guard<SpinLock> lock(guard_.access);
    if (out_ == nullptr) return Late("IPluginInfo[3] AddService");
    if (record == nullptr) return Say("IPluginInfo[3] AddService was given a null slot");
    try {
      records.push_back(nullptr);
    } catch (const std::bad_alloc&) {
      return Say("out of memory");
    }
    records.back() =
        new (std::nothrow) ServiceRecord(state_, guard_, static_cast<int>(records.size() - 1));
    if (records.back() == nullptr) {
      records.pop_back();
      return Say("out of memory");
    }
    ServiceRecord& added = *records.back();
    added.count.Take();
    TakeLocked(serviceId, "AddService", 3, &added.texts.id);
    *record = &added;
  }
  QUORBELIX_UNLISTED(4)
  QUORBELIX_UNLISTED(5)
  QUORBELIX_UNLISTED(6)
  QUORBELIX_UNLISTED(7)
  QUORBELIX_UNLISTED(8)
  QUORBELIX_UNLISTED(9)
  QUORBELIX_UNLISTED(10)
  QUORBELIX_UNLISTED(11)
  QUORBELIX_UNLISTED(12)
  QUORBELIX_UNLISTED(13)
  QUORBELIX_UNLISTED(14)
  QUORBELIX_UNLISTED(15)
  QUORBELIX_UNLISTED(16)
  void QUORBELIX_CALL SetAuthor(const QuorbelixChar* text) override {
    Take(text, "SetAuthor", 17, &Description::author);
  }
  void QUORBELIX_CALL SetDescription(const QuorbelixChar* text) override {
    Take(text, "SetDescription", 18, &Description::description);
  }
  QUORBELIX_UNLISTED(19)
  void QUORBELIX_CALL SetPluginId(const QuorbelixChar* text) override {
    Take(text, "SetPluginId", 20, &Description::pluginId);
  }
  QUORBELIX_UNLISTED(21)
  void QUORBELIX_CALL SetName(const QuorbelixChar* text) override {
    Take(text, "SetName", 22, &Description::name);
  }
  QUORBELIX_UNLISTED(23)
  void QUORBELIX_CALL SetVersionText(const QuorbelixChar* text) override {
    Take(text, "SetVersionText", 24, &Description::versionText);
  }
  void QUORBELIX_CALL SetVersion(const QuorbelixChar* text) override {
    Take(text, "SetVersion", 25, &Description::version);
  }
#undef QUORBELIX_UNLISTED

  PluginRecord(const HostState& state, DescriptionGuard& guard, Description& out) noexcept
      : state_(state), guard_(guard), out_(&out) {}
  // The call has returned: from now on nothing is written. Called with the guard's lock held.
  void Return() noexcept {
    out_ = nullptr;
  }
  // The records in the order AddService made them, owned here until Describe takes them as the
  // call returns: one the plugin still holds then is kept by the HostState, the others freed.
  std::vector<ServiceRecord*> records;

 private:
  [[noreturn]] void Unlisted(int position) noexcept {
    state_.Unlisted("IPluginInfo", -1, position);
  }
  // The next three are called with the guard's lock held.
  void Say(const char* problem) noexcept {
    try {
      if (out_->problem.empty()) out_->problem = problem;
    } catch (const std::bad_alloc&) {
      out_->problem = "out of memory";  // short enough to need no allocation
    }
  }
  void Late(const char* where) noexcept {
    try {
      NoteLate(guard_, where);
    } catch (const std::bad_alloc&) {
    }
  }
  void TakeLocked(const QuorbelixChar* text, const char* operation, int position,
                  Text* copy) noexcept {
    try {
      TakeText(text, ("IPluginInfo[" + std::to_string(position) + "] " + operation).c_str(), copy,
               &out_->problem);
    } catch (const std::bad_alloc&) {
      Say("out of memory");
    }
  }
  void Take(const QuorbelixChar* text, const char* operation, int position,
            Text Description::*field) noexcept {
    const std::lock_guard<SpinLock> lock(guard_.access);
    if (out_ == nullptr) {
      try {
        return Late(("IPluginInfo[" + std::to_string(position) + "] " + operation).c_str());
      } catch (const std::bad_alloc&) {
        return;
      }
    }
    TakeLocked(text, operation, position, &(out_->*field));
  }
  const HostState& state_;
  DescriptionGuard& guard_;
  Description* out_;  // null once the call has returned; read and written under the guard's lock
};

}  // namespace

Description Describe(const Module& module) noexcept {
  Description description;
  DescriptionGuard& guard = *module.descriptions;
  PluginRecord* const info = new (std::nothrow) PluginRecord(*module.host, guard, description);
  if (info == nullptr) {
    description.problem = "out of memory";
    return description;
  }
  module.host->Announce("GetPluginInfo");
  module.exports.GetPluginInfo(info);
  // From here on the plugin may still hold the record: it is the HostState's.
  module.host->Keep(info);
  const std::lock_guard<SpinLock> lock(guard.access);
  info->Return();
  const std::vector<ServiceRecord*> records = std::move(info->records);
  for (ServiceRecord* record : records) {
    record->lent = false;
    record->kept = record->count.Held() != 0;
    if (record->kept) module.host->Keep(record);
  }
  try {
    for (ServiceRecord* record : records) {
      ServiceDescription& service = description.services.emplace_back(std::move(record->texts));
      service.referencesKept = record->count.Held();
      if (description.problem.empty()) description.problem = record->problem;
    }
    // A record of an earlier call, used since: said after this call's own problem.
    if (!guard.lateCall.empty()) {
      description.problem += (description.problem.empty() ? "" : "; ") + guard.lateCall +
                             " came after the GetPluginInfo that lent its record had returned: "
                             "its text is in no description";
      guard.lateCall.clear();
    }
  } catch (const std::bad_alloc&) {
    description = Description();
    description.problem = "out of memory";
  }
  for (ServiceRecord* record : records) {
    if (!record->kept) delete record;
  }
  return description;
}

}  // namespace quorbelix::hosting::detail
