// The description records a plugin fills in GetPluginInfo: IPluginInfo, made for the one call, and
// an IServiceInfo per AddService, which the plugin releases when it has filled it. Every text is
// copied at its call, bounded by kLongestText.
#include <memory>
#include <new>
#include <string>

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

  ServiceRecord(const HostState& state, int index) noexcept : state_(state), index_(index) {}
  PluginCount count;
  ServiceDescription texts;
  std::string problem;

 private:
  [[noreturn]] void Unlisted(int position) noexcept {
    state_.Unlisted("IServiceInfo", index_, position);
  }
  void Take(const QuorbelixChar* text, const char* operation, int position, Text* copy) noexcept {
    try {
      TakeText(text,
               ("IServiceInfo #" + std::to_string(index_) + "[" + std::to_string(position) + "] " +
                operation)
                   .c_str(),
               copy, &problem);
    } catch (const std::bad_alloc&) {
      if (problem.empty()) problem = "out of memory";
    }
  }
  const HostState& state_;
  int index_;
};

class PluginRecord final : public IPluginInfo {
 public:
  QUORBELIX_UNLISTED(0)
  QUORBELIX_UNLISTED(1)
  QUORBELIX_UNLISTED(2)
  void QUORBELIX_CALL AddService(const QuorbelixChar* serviceId, IServiceInfo** record) override {
    if (record == nullptr) return Say("IPluginInfo[3] AddService was given a null slot");
    try {
      records.emplace_back(nullptr);
      records.back().reset(new ServiceRecord(state_, static_cast<int>(records.size() - 1)));
    } catch (const std::bad_alloc&) {
      if (!records.empty() && records.back() == nullptr) records.pop_back();
      return Say("out of memory");
    }
    ServiceRecord& added = *records.back();
    added.count.Take();
    Take(serviceId, "AddService", 3, &added.texts.id);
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
    Take(text, "SetAuthor", 17, &out_.author);
  }
  void QUORBELIX_CALL SetDescription(const QuorbelixChar* text) override {
    Take(text, "SetDescription", 18, &out_.description);
  }
  QUORBELIX_UNLISTED(19)
  void QUORBELIX_CALL SetPluginId(const QuorbelixChar* text) override {
    Take(text, "SetPluginId", 20, &out_.pluginId);
  }
  QUORBELIX_UNLISTED(21)
  void QUORBELIX_CALL SetName(const QuorbelixChar* text) override {
    Take(text, "SetName", 22, &out_.name);
  }
  QUORBELIX_UNLISTED(23)
  void QUORBELIX_CALL SetVersionText(const QuorbelixChar* text) override {
    Take(text, "SetVersionText", 24, &out_.versionText);
  }
  void QUORBELIX_CALL SetVersion(const QuorbelixChar* text) override {
    Take(text, "SetVersion", 25, &out_.version);
  }
#undef QUORBELIX_UNLISTED

  PluginRecord(const HostState& state, Description& out) noexcept : state_(state), out_(out) {}
  // The records in the order AddService made them; one the plugin still holds when GetPluginInfo
  // returns is kept by the HostState.
  std::vector<std::unique_ptr<ServiceRecord>> records;

 private:
  [[noreturn]] void Unlisted(int position) noexcept {
    state_.Unlisted("IPluginInfo", -1, position);
  }
  void Say(const char* problem) noexcept {
    try {
      if (out_.problem.empty()) out_.problem = problem;
    } catch (const std::bad_alloc&) {
      out_.problem = "out of memory";  // short enough to need no allocation
    }
  }
  void Take(const QuorbelixChar* text, const char* operation, int position, Text* copy) noexcept {
    try {
      TakeText(text, ("IPluginInfo[" + std::to_string(position) + "] " + operation).c_str(), copy,
               &out_.problem);
    } catch (const std::bad_alloc&) {
      Say("out of memory");
    }
  }
  const HostState& state_;
  Description& out_;
};

}  // namespace

Description Describe(const Module& module) noexcept {
  Description description;
  try {
    PluginRecord info(*module.host, description);
    module.host->Announce("GetPluginInfo");
    module.exports.GetPluginInfo(&info);
    for (std::unique_ptr<ServiceRecord>& record : info.records) {
      ServiceDescription& service = description.services.emplace_back(std::move(record->texts));
      service.referencesKept = record->count.Held();
      if (description.problem.empty()) description.problem = record->problem;
      if (service.referencesKept != 0) module.host->Keep(record.release());
    }
  } catch (const std::bad_alloc&) {
    description = Description();
    description.problem = "out of memory";
  }
  return description;
}

}  // namespace quorbelix::hosting::detail
