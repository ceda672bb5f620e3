#include "host_checker/service_object.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "host_checker/findings.h"
#include "host_checker/host_proxy.h"
#include "host_checker/lifecycle.h"
#include "host_checker/sort_session.h"
#include "plugin/service_factory.h"
#include "sort_service/sort_service.h"
#include "validator/component_call.h"

namespace quorbelix::host_checker {
namespace {

using validator::TableEntry;

struct CheckedObject {
  std::atomic<const TableEntry*> table;  // first, where the host finds it
  std::atomic<std::int32_t> count{0};
  std::atomic<bool> everReleased{false};
  int number = 0;
  std::string madeBy;                   // the GetCppObject call
  std::string finalRelease;             // the Release that brought the count to 0
  ISortService* sortService = nullptr;  // the real object, with the one reference this holds
};
static_assert(sizeof(std::atomic<const TableEntry*>) == sizeof(void*),
              "the table pointer is the object's first field, as the host reads it");

struct Registry {
  std::mutex mutex;
  std::vector<CheckedObject*> objects;  // every object made, in order

  // The library is gone: nothing can reach the objects any more, released or not.
  ~Registry() {
    for (CheckedObject* object : objects) {
      object->sortService->Release();
      delete object;
    }
  }
};

Registry& Objects() {
  static Registry registry;
  return registry;
}

std::string Named(const CheckedObject* self, const std::string& operation) {
  return operation + " on object #" + std::to_string(self->number);
}

// Sort and Acknowledge need a reference: the factory gives objects at count 0.
void JudgeCounted(CheckedObject* self, const std::string& call) {
  Findings& findings = Findings::Instance();
  if (self->count.load() <= 0) {
    findings.Fail(
        Check::kFirstAddRef,
        call + " at count " + std::to_string(self->count.load()) +
            ": the object came from GetCppObject at count 0, and an AddRef was due first");
  } else {
    findings.Pass(Check::kFirstAddRef,
                  "each object was AddRef'ed before its first use (" + call + ")");
  }
}

HRESULT QUORBELIX_CALL LiveQueryInterface(CheckedObject* self, const GUID* iid, void** out) {
  Findings::Instance().Call(Named(self, "QueryInterface"));
  void* answer = nullptr;
  const HRESULT result = self->sortService->QueryInterface(iid, &answer);
  if (result == S_OK) *out = self;
  return result;
}

std::uint32_t QUORBELIX_CALL LiveAddRef(CheckedObject* self) {
  const std::int32_t count = ++self->count;
  Findings::Instance().Call(Named(self, "AddRef") + ", count " + std::to_string(count));
  return static_cast<std::uint32_t>(count);
}

extern const TableEntry kDeadTable[];

std::uint32_t QUORBELIX_CALL LiveRelease(CheckedObject* self) {
  const std::int32_t count = --self->count;
  Findings& findings = Findings::Instance();
  const std::string call =
      findings.Call(Named(self, "Release") + ", count " + std::to_string(count));
  if (count < 0) {
    findings.Fail(Check::kReleaseBelowZero,
                  call +
                      ": more Releases than AddRefs; the object came from GetCppObject at "
                      "count 0, and each Release was due after an AddRef of its own");
  } else {
    findings.Pass(Check::kReleaseBelowZero, "no Release took a count below 0 (" + call + ")");
  }
  if (count == 0) {
    self->everReleased = true;
    self->finalRelease = call;
    self->table.store(kDeadTable);
    findings.Pass(Check::kCallAfterRelease,
                  "no call came after an object's final Release (" + call + ")");
  }
  return static_cast<std::uint32_t>(count);
}

void QUORBELIX_CALL LiveSort(CheckedObject* self, std::int32_t* values, std::int32_t count) {
  const std::string call =
      Findings::Instance().Call(Named(self, "Sort(" + std::to_string(count) + " values)"));
  JudgeUse(call);
  JudgeCounted(self, call);
  const RunningSort running(call);
  SortObserved(*self->sortService, values, count, call);
}

const QuorbelixChar* QUORBELIX_CALL LiveAcknowledge(CheckedObject* self, void* value) {
  const std::string call = Findings::Instance().Call(Named(self, "Acknowledge"));
  JudgeUse(call);
  JudgeCounted(self, call);
  return self->sortService->Acknowledge(value);
}

const TableEntry kLiveTable[] = {
    reinterpret_cast<TableEntry>(&LiveQueryInterface), reinterpret_cast<TableEntry>(&LiveAddRef),
    reinterpret_cast<TableEntry>(&LiveRelease), reinterpret_cast<TableEntry>(&LiveSort),
    reinterpret_cast<TableEntry>(&LiveAcknowledge)};

// Every other position of a released object: the call is reported and answered harmlessly.
void ReportLate(CheckedObject* self, const char* operation) {
  Findings& findings = Findings::Instance();
  const std::string call = findings.Call(Named(self, operation) + " after its final Release");
  findings.Fail(Check::kCallAfterRelease,
                call + " (" + self->finalRelease +
                    "): the object was gone; no call was due after the final Release");
}

HRESULT QUORBELIX_CALL DeadQueryInterface(CheckedObject* self, const GUID*, void**) {
  ReportLate(self, "QueryInterface");
  return E_NOINTERFACE;
}
std::uint32_t QUORBELIX_CALL DeadAddRef(CheckedObject* self) {
  ReportLate(self, "AddRef");
  return 0;
}
// A Release after the final one takes the count below 0, as one without an AddRef does: the same
// finding, whatever the object's table is by then.
std::uint32_t QUORBELIX_CALL DeadRelease(CheckedObject* self) {
  const std::int32_t count = --self->count;
  Findings& findings = Findings::Instance();
  const std::string call = findings.Call(
      Named(self, "Release") + " after its final Release, count " + std::to_string(count));
  findings.Fail(Check::kReleaseBelowZero,
                call + " (" + self->finalRelease +
                    "): more Releases than AddRefs; the object was gone, and each Release was due "
                    "after an AddRef of its own");
  return 0;
}
void QUORBELIX_CALL DeadSort(CheckedObject* self, std::int32_t*, std::int32_t) {
  ReportLate(self, "Sort");
}
const QuorbelixChar* QUORBELIX_CALL DeadAcknowledge(CheckedObject* self, void* value) {
  ReportLate(self, "Acknowledge");
  return self->sortService->Acknowledge(value);
}

const TableEntry kDeadTable[] = {
    reinterpret_cast<TableEntry>(&DeadQueryInterface), reinterpret_cast<TableEntry>(&DeadAddRef),
    reinterpret_cast<TableEntry>(&DeadRelease), reinterpret_cast<TableEntry>(&DeadSort),
    reinterpret_cast<TableEntry>(&DeadAcknowledge)};

}  // namespace

ISortService* CreateCheckedService(const char* identifier) {
  const bool named = NamesSortService(identifier);
  Findings& findings = Findings::Instance();
  const std::string call = findings.Call(std::string("GetCppObject(") +
                                         (named                   ? "the sort service"
                                          : identifier == nullptr ? "null"
                                                                  : "another identifier") +
                                         ")");
  if (!named) return nullptr;
  ISortService* const sortService = SortService::Create(&ObservedHost);
  CheckedObject* const object = new (std::nothrow) CheckedObject;
  if (sortService == nullptr || object == nullptr) {
    if (sortService != nullptr) sortService->AddRef(), sortService->Release();
    delete object;
    return nullptr;
  }
  sortService->AddRef();
  object->table.store(kLiveTable);
  object->sortService = sortService;
  object->madeBy = call;
  Registry& registry = Objects();
  {
    const std::lock_guard<std::mutex> lock(registry.mutex);
    registry.objects.push_back(object);
    object->number = static_cast<int>(registry.objects.size());
  }
  return reinterpret_cast<ISortService*>(object);
}

void PrepareObjects() {
  Objects();
}

void JudgeObjectsAtUnload() {
  Registry& registry = Objects();
  const std::lock_guard<std::mutex> lock(registry.mutex);
  std::string alive;
  int aliveCount = 0;
  for (const CheckedObject* object : registry.objects) {
    const std::int32_t count = object->count.load();
    if (object->everReleased || count < 0) continue;
    if (++aliveCount <= 5) {
      alive += (aliveCount == 1 ? "" : "; ") + std::string("#") + std::to_string(object->number) +
               " made by " + object->madeBy + ", count " + std::to_string(count);
    }
  }
  Findings& findings = Findings::Instance();
  if (aliveCount > 0) {
    findings.Settle(Check::kObjectsReleased, Outcome::kFail,
                    std::to_string(aliveCount) + " of " + std::to_string(registry.objects.size()) +
                        " objects still alive when the library was unloaded (" + alive +
                        (aliveCount > 5 ? "; ..." : "") +
                        "): a final Release of each was due before the unload");
  } else if (!registry.objects.empty()) {
    findings.Settle(Check::kObjectsReleased, Outcome::kPass,
                    "all " + std::to_string(registry.objects.size()) +
                        " objects were released before the library was unloaded");
  } else {
    findings.Settle(Check::kObjectsReleased, Outcome::kNotApplicable, "no object was made");
  }
}

}  // namespace quorbelix::host_checker
