#include "validator/recording_host.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "text_formats/utf8.h"
#include "validator/contract.h"
#include "validator/interface_positions.h"

namespace quorbelix::validator {
namespace {

void PrintUnlistedCall(const RecordedCall& call) {
  std::fprintf(stderr, "plugin called %s, a position the contract does not give; aborting\n",
               DescribeCall(call).c_str());
  std::fflush(stderr);
}

std::atomic<RecordingHost::UnlistedSlotHandler> unlistedSlotHandler{&PrintUnlistedCall};

bool IsLogServiceId(const QuorbelixChar* text) {
  if (text == nullptr) return false;
  for (std::size_t index = 0; index < sizeof kLogServiceId / sizeof kLogServiceId[0]; ++index) {
    if (static_cast<char16_t>(text[index]) != kLogServiceId[index]) return false;
  }
  return true;
}

using Self = RecordingObject*;

std::int32_t QUORBELIX_CALL QueryInterface(Self self, const void* iid, void** out) {
  RecordingHost& host = *self->owner;
  host.Record(*self, unknown_position::kQueryInterface.slot);
  if (self->kind == HostObjectKind::kLogService && host.behaviour().logAnswersILog &&
      iid != nullptr && out != nullptr &&
      std::memcmp(iid, kLogInterfaceId, sizeof kLogInterfaceId) == 0) {
    ++host.log()->references;
    *out = host.log();
    return host.behaviour().logQueryResult;
  }
  return kNoInterface;
}

std::uint32_t QUORBELIX_CALL AddRef(Self self) {
  self->owner->Record(*self, unknown_position::kAddRef.slot);
  return static_cast<std::uint32_t>(++self->references);
}

std::uint32_t QUORBELIX_CALL Release(Self self) {
  self->owner->Record(*self, unknown_position::kRelease.slot);
  return static_cast<std::uint32_t>(--self->references);
}

std::int32_t QUORBELIX_CALL GetService(Self self, const QuorbelixChar* serviceId, void** service) {
  RecordingHost& host = *self->owner;
  host.RecordText(*self, host_position::kGetService.slot, serviceId);
  if (service != nullptr && host.behaviour().givesLogService && IsLogServiceId(serviceId)) {
    ++host.logService()->references;
    *service = host.logService();
    return host.behaviour().getServiceResult;
  }
  return kNoInterface;
}

std::uint32_t QUORBELIX_CALL HasService(Self self, const QuorbelixChar* serviceId) {
  self->owner->RecordText(*self, host_position::kHasService.slot, serviceId);
  return IsLogServiceId(serviceId) ? self->owner->behaviour().hasServiceAnswer : 0;
}

void QUORBELIX_CALL AddService(Self self, const QuorbelixChar* serviceId, void** record) {
  RecordingHost& host = *self->owner;
  RecordingObject* added =
      record != nullptr && host.behaviour().givesServiceRecord ? host.AddServiceRecord() : nullptr;
  // Recorded against the record it made, so that the description can pair them.
  RecordingObject marker{nullptr, &host, HostObjectKind::kPluginInfo, added ? added->record : -1};
  marker.lendingEnded = self->lendingEnded.load();
  host.RecordText(marker, plugin_info_position::kAddService.slot, serviceId);
  if (added != nullptr) *record = added;
}

template <int Slot>
void QUORBELIX_CALL TakeText(Self self, const QuorbelixChar* text) {
  self->owner->RecordText(*self, Slot, text);
}

template <int Slot>
void QUORBELIX_CALL Unlisted(Self self) {
  self->owner->RecordUnlisted(*self, Slot);
}

using Table = std::array<TableEntry, kTableSize>;

template <std::size_t... Slots>
Table UnlistedTable(std::index_sequence<Slots...>) {
  return {{reinterpret_cast<TableEntry>(&Unlisted<static_cast<int>(Slots)>)...}};
}

template <typename Function>
TableEntry Entry(Function function) {
  return reinterpret_cast<TableEntry>(function);
}

struct Operation {
  Position position;
  TableEntry function;
};

// A counted object's operations: IUnknown's, then `own`.
std::vector<Operation> Counted(std::initializer_list<Operation> own) {
  std::vector<Operation> operations = {{unknown_position::kQueryInterface, Entry(&QueryInterface)},
                                       {unknown_position::kAddRef, Entry(&AddRef)},
                                       {unknown_position::kRelease, Entry(&Release)}};
  for (const Operation& operation : own) operations.push_back(operation);
  return operations;
}

// What the host implements of each interface, at the positions the contract gives it.
std::vector<Operation> OperationsOf(HostObjectKind kind) {
  switch (kind) {
    case HostObjectKind::kHost:
      return Counted({{host_position::kGetService, Entry(&GetService)},
                      {host_position::kHasService, Entry(&HasService)}});
    case HostObjectKind::kLogService:
      return Counted({});
    case HostObjectKind::kLog:
      return Counted({{log_position::kWrite, Entry(&TakeText<log_position::kWrite.slot>)}});
    case HostObjectKind::kPluginInfo: {
      using namespace plugin_info_position;
      return {{kAddService, Entry(&AddService)},
              {kSetAuthor, Entry(&TakeText<kSetAuthor.slot>)},
              {kSetDescription, Entry(&TakeText<kSetDescription.slot>)},
              {kSetPluginId, Entry(&TakeText<kSetPluginId.slot>)},
              {kSetName, Entry(&TakeText<kSetName.slot>)},
              {kSetVersionText, Entry(&TakeText<kSetVersionText.slot>)},
              {kSetVersion, Entry(&TakeText<kSetVersion.slot>)}};
    }
    case HostObjectKind::kServiceInfo: {
      using namespace service_info_position;
      return Counted({{kSetAuthor, Entry(&TakeText<kSetAuthor.slot>)},
                      {kSetDescription, Entry(&TakeText<kSetDescription.slot>)},
                      {kSetInterfaceName, Entry(&TakeText<kSetInterfaceName.slot>)},
                      {kSetVersion, Entry(&TakeText<kSetVersion.slot>)}});
    }
  }
  return {};
}

constexpr std::size_t kKinds = 5;

struct Interface {
  Table table;
  std::vector<Operation> operations;
};

const Interface& InterfaceOf(HostObjectKind kind) {
  static const std::array<Interface, kKinds> interfaces = [] {
    std::array<Interface, kKinds> all;
    for (std::size_t index = 0; index < kKinds; ++index) {
      Interface& implemented = all[index];
      implemented.table = UnlistedTable(std::make_index_sequence<kTableSize>());
      implemented.operations = OperationsOf(static_cast<HostObjectKind>(index));
      for (const Operation& operation : implemented.operations) {
        implemented.table[static_cast<std::size_t>(operation.position.slot)] = operation.function;
      }
    }
    return all;
  }();
  return interfaces[static_cast<std::size_t>(kind)];
}

const char* OperationName(HostObjectKind kind, int slot) {
  for (const Operation& operation : InterfaceOf(kind).operations) {
    if (operation.position.slot == slot) return operation.position.name;
  }
  return "unlisted";
}

void Initialise(RecordingObject& object, RecordingHost* owner, HostObjectKind kind, int record) {
  object.table = InterfaceOf(kind).table.data();
  object.owner = owner;
  object.kind = kind;
  object.record = record;
}

}  // namespace

const char* HostObjectName(HostObjectKind kind) {
  switch (kind) {
    case HostObjectKind::kHost:
      return "IHost";
    case HostObjectKind::kLogService:
      return "log service";
    case HostObjectKind::kLog:
      return "ILog";
    case HostObjectKind::kPluginInfo:
      return "IPluginInfo";
    case HostObjectKind::kServiceInfo:
      return "IServiceInfo";
  }
  return "?";
}

std::string ReferencesOff(const std::string& object, std::int32_t held) {
  return object + (held > 0 ? ": " + std::to_string(held) + " reference(s) not given back"
                            : ": released " + std::to_string(-held) + " time(s) too often");
}

std::string DescribeCall(const RecordedCall& call) {
  std::string line = HostObjectName(call.object);
  if (call.object == HostObjectKind::kServiceInfo) line += " #" + std::to_string(call.record);
  line += "[" + std::to_string(call.slot) + "] " + call.operation;
  if (call.hasText) {
    line += call.textPointer == nullptr ? " (null)"
                                        : " \"" + text_formats::Utf8FromUtf16(call.text) + "\"";
    if (!call.textTerminated) {
      line += " (no terminator within " + std::to_string(kLongestText) + " code units)";
    }
  }
  if (call.lending == Lending::kAfterReturn) {
    line += " (after the GetPluginInfo that lent the record returned)";
  } else if (call.lending == Lending::kOnAnotherThread) {
    line += " (on another thread than the GetPluginInfo that lent the record)";
  }
  return line;
}

std::string DescribePosition(const RecordedCall& call) {
  std::string where = HostObjectName(call.object);
  if (call.object == HostObjectKind::kServiceInfo) where += " #" + std::to_string(call.record);
  return where + " at position " + std::to_string(call.slot);
}

RecordingHost::RecordingHost(HostBehaviour behaviour) : behaviour_(behaviour) {
  Initialise(host_, this, HostObjectKind::kHost, 0);
  Initialise(logService_, this, HostObjectKind::kLogService, 0);
  Initialise(log_, this, HostObjectKind::kLog, 0);
  Initialise(pluginInfo_, this, HostObjectKind::kPluginInfo, 0);
}

void RecordingHost::Record(const RecordingObject& object, int slot) {
  Append({object.kind,
          object.record,
          slot,
          OperationName(object.kind, slot),
          false,
          {},
          nullptr,
          std::this_thread::get_id(),
          true,
          object.lendingEnded ? Lending::kAfterReturn : Lending::kWithin});
}

void RecordingHost::RecordText(const RecordingObject& object, int slot, const QuorbelixChar* text) {
  RecordedCall call{object.kind, object.record,
                    slot,        OperationName(object.kind, slot),
                    true,        {},
                    text,        std::this_thread::get_id()};
  if (object.lendingEnded) call.lending = Lending::kAfterReturn;
  if (text != nullptr) {
    // The count first: the unit past the bound may lie on a page that cannot be read.
    std::size_t length = 0;
    while (length < kLongestText && text[length] != 0) ++length;
    call.text.assign(text, text + length);
    call.textTerminated = length < kLongestText;
  }
  Append(std::move(call));
}

void RecordingHost::Append(RecordedCall call) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (kept_) return;
  const bool describing =
      call.object == HostObjectKind::kPluginInfo || call.object == HostObjectKind::kServiceInfo;
  if (describing && call.lending == Lending::kWithin && lendingThread_ != std::thread::id() &&
      call.thread != lendingThread_) {
    call.lending = Lending::kOnAnotherThread;
  }
  std::vector<RecordedCall>& calls = call.lending == Lending::kWithin ? calls_ : lateCalls_;
  calls.push_back(std::move(call));
  if (observer_) observer_(calls.back());
}

void RecordingHost::EndDescription() {
  std::lock_guard<std::mutex> lock(mutex_);
  pluginInfo_.lendingEnded = true;
  for (RecordingObject& record : serviceRecords_) record.lendingEnded = true;
}

void RecordingHost::BeginDescription() {
  std::lock_guard<std::mutex> lock(mutex_);
  lendingThread_ = std::this_thread::get_id();
  pluginInfo_.lendingEnded = false;
}

std::vector<RecordedCall> RecordingHost::LateCalls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lateCalls_;
}

void RecordingHost::KeepForLateCalls(std::unique_ptr<RecordingHost> host) {
  {
    std::lock_guard<std::mutex> lock(host->mutex_);
    host->kept_ = true;
    host->observer_ = nullptr;
    host->calls_ = {};
    host->lateCalls_ = {};
  }
  // Never freed, not even as the process ends normally: a plugin's thread may still call in.
  static std::mutex* const keptLock = new std::mutex;
  static auto* const kept = new std::vector<std::unique_ptr<RecordingHost>>;
  const std::lock_guard<std::mutex> lock(*keptLock);
  kept->push_back(std::move(host));
}

void RecordingHost::SetCallObserver(CallObserver observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  observer_ = std::move(observer);
}

void RecordingHost::RecordUnlisted(const RecordingObject& object, int slot) {
  Record(object, slot);
  unlistedSlotHandler.load()(Calls().back());
  std::abort();
}

RecordingObject* RecordingHost::AddServiceRecord() {
  std::lock_guard<std::mutex> lock(mutex_);
  RecordingObject& record = serviceRecords_.emplace_back();
  Initialise(record, this, HostObjectKind::kServiceInfo,
             static_cast<int>(serviceRecords_.size() - 1));
  record.references = 1;
  return &record;
}

std::vector<RecordedCall> RecordingHost::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void RecordingHost::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

std::vector<std::u16string> RecordingHost::LogLines() const {
  std::vector<std::u16string> lines;
  for (const RecordedCall& call : Calls()) {
    if (call.object == HostObjectKind::kLog && call.slot == log_position::kWrite.slot)
      lines.push_back(call.text);
  }
  return lines;
}

RecordedDescription RecordingHost::Description() const {
  RecordedDescription description;
  for (const RecordedCall& call : Calls()) {
    if (call.object == HostObjectKind::kPluginInfo) {
      switch (call.slot) {
        case plugin_info_position::kAddService.slot:
          if (call.record >= 0) {
            description.services.resize(std::max<std::size_t>(
                description.services.size(), static_cast<std::size_t>(call.record) + 1));
            description.services[static_cast<std::size_t>(call.record)].id = call.text;
          }
          break;
        case plugin_info_position::kSetAuthor.slot:
          description.author = call.text;
          break;
        case plugin_info_position::kSetDescription.slot:
          description.description = call.text;
          break;
        case plugin_info_position::kSetPluginId.slot:
          description.pluginId = call.text;
          break;
        case plugin_info_position::kSetName.slot:
          description.name = call.text;
          break;
        case plugin_info_position::kSetVersionText.slot:
          description.versionText = call.text;
          break;
        case plugin_info_position::kSetVersion.slot:
          description.version = call.text;
          break;
      }
    } else if (call.object == HostObjectKind::kServiceInfo &&
               static_cast<std::size_t>(call.record) < description.services.size()) {
      RecordedService& service = description.services[static_cast<std::size_t>(call.record)];
      switch (call.slot) {
        case service_info_position::kSetAuthor.slot:
          service.author = call.text;
          break;
        case service_info_position::kSetDescription.slot:
          service.description = call.text;
          break;
        case service_info_position::kSetInterfaceName.slot:
          service.interfaceName = call.text;
          break;
        case service_info_position::kSetVersion.slot:
          service.version = call.text;
          break;
      }
    }
  }
  return description;
}

std::int32_t RecordingHost::References(HostObjectKind kind, int record) const {
  switch (kind) {
    case HostObjectKind::kHost:
      return host_.references;
    case HostObjectKind::kLogService:
      return logService_.references;
    case HostObjectKind::kLog:
      return log_.references;
    case HostObjectKind::kPluginInfo:
      return 0;
    case HostObjectKind::kServiceInfo: {
      std::lock_guard<std::mutex> lock(mutex_);
      return static_cast<std::size_t>(record) < serviceRecords_.size()
                 ? serviceRecords_[static_cast<std::size_t>(record)].references.load()
                 : 0;
    }
  }
  return 0;
}

std::string RecordingHost::ReferenceImbalance() const {
  std::string report;
  auto check = [&report](const RecordingObject& object) {
    const std::int32_t held = object.references;
    if (held == 0) return;
    std::string name = HostObjectName(object.kind);
    if (object.kind == HostObjectKind::kServiceInfo) name += " #" + std::to_string(object.record);
    if (!report.empty()) report += "; ";
    report += ReferencesOff(name, held);
  };
  check(host_);
  check(logService_);
  check(log_);
  std::lock_guard<std::mutex> lock(mutex_);
  for (const RecordingObject& record : serviceRecords_) check(record);
  return report;
}

void RecordingHost::SetUnlistedSlotHandler(UnlistedSlotHandler handler) {
  unlistedSlotHandler = handler;
}

}  // namespace quorbelix::validator
