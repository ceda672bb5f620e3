#include "validator/checks/object_checks.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosting/identifier.h"
#include "validator/checks/check_toolkit.h"
#include "validator/contract.h"

namespace quorbelix::validator {
namespace {

// An identifier no plugin of the contract has a reason to know.
constexpr hosting::BinaryIdentifier kUnrelatedInterfaceId = {
    0x40, 0xFC, 0x29, 0x6B, 0x47, 0xCA, 0x67, 0x10, 0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA};

// An identifier as hosting::ParseBracedIdentifier reads it: byte by byte, so that anything beyond
// ASCII, which cannot be a hexadecimal digit, stays so.
std::u16string ByteWise(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

CheckResult ObjectCountsReferences(const CheckContext& context) {
  return ForEachService(context, [](Session& session, const std::string& id) {
    void* const object = session.GetCppObject(id);
    if (object == nullptr) return std::string("GetCppObject gave null");
    // A new object has count 0: AddRef answers 1, and the Release that answers 0 frees it.
    const std::pair<bool, std::uint32_t> steps[] = {{true, 1}, {true, 2}, {false, 1}, {false, 0}};
    std::string seen;
    bool asExpected = true;
    for (const auto& [addRef, expected] : steps) {
      const std::uint32_t count = addRef ? session.AddRef(object) : session.Release(object);
      seen += std::string(seen.empty() ? "" : ", ") + (addRef ? "AddRef " : "Release ") +
              std::to_string(count);
      asExpected &= count == expected;
      // A count that is already off cannot be trusted to end at 0; stop before freeing twice.
      if (!asExpected) break;
    }
    if (!asExpected)
      return "counted " + seen + " where AddRef 1, AddRef 2, Release 1, Release 0 was due";
    return std::string();
  });
}

// Releases an object whose last AddRef answered `count` until Release answers 0; stops should the
// count go up instead.
void ReleaseAll(Session& session, void* object, std::uint32_t count) {
  for (std::uint32_t last = count; last > 0;) {
    const std::uint32_t now = session.Release(object);
    if (now >= last) return;
    last = now;
  }
}

CheckResult ObjectAnswersDeclaredInterface(const CheckContext& context) {
  return ForEachService(context, [](Session& session, const std::string& id) {
    const std::optional<hosting::BinaryIdentifier> iid =
        hosting::ParseBracedIdentifier(ByteWise(id));
    if (!iid) return std::string("the identifier is not a braced GUID text");
    // The query takes no reference: the AddRef after it answers what a new object's first AddRef
    // answers. That is measured first, on an object released before the query, so that a count
    // which is off from the start is left to the reference count check.
    void* const unqueried = session.GetCppObject(id);
    if (unqueried == nullptr) return std::string("GetCppObject gave null");
    const std::uint32_t firstAddRef = session.AddRef(unqueried);
    ReleaseAll(session, unqueried, firstAddRef);

    void* const object = session.GetCppObject(id);
    if (object == nullptr) return std::string("GetCppObject gave null");
    void* out = kUntouchedMarker;
    const std::int32_t result = session.QueryInterface(object, *iid, &out);
    std::string problem;
    if (result != validator::kOk) {
      problem = "QueryInterface answered " + Hex(static_cast<std::uint32_t>(result)) +
                " where S_OK was due";
    } else if (out != object) {
      problem = out == kUntouchedMarker ? "QueryInterface answered S_OK but left its out slot"
                                        : "QueryInterface gave a pointer other than the object";
    }
    const std::uint32_t afterQuery = session.AddRef(object);
    if (afterQuery != firstAddRef && problem.empty()) {
      problem = "QueryInterface took a reference: the AddRef after it answered " +
                std::to_string(afterQuery) + " where a new object's first AddRef answers " +
                std::to_string(firstAddRef);
    }
    ReleaseAll(session, object, afterQuery);
    return problem;
  });
}

CheckResult ObjectRefusesUnrelatedInterfaces(const CheckContext& context) {
  std::string warnings;
  CheckResult result = ForEachService(context, [&](Session& session, const std::string& id) {
    void* const object = session.GetCppObject(id);
    if (object == nullptr) return std::string("GetCppObject gave null");
    hosting::BinaryIdentifier logInterface;
    std::copy(std::begin(validator::kLogInterfaceId), std::end(validator::kLogInterfaceId),
              logInterface.begin());
    const std::optional<hosting::BinaryIdentifier> unknown =
        hosting::ParseBracedIdentifier(ByteWise(kUnknownInterfaceText));
    std::string problems;
    for (const hosting::BinaryIdentifier& unrelated :
         {kUnrelatedInterfaceId, logInterface, *unknown}) {
      if (hosting::ParseBracedIdentifier(ByteWise(id)) == unrelated) continue;
      void* out = kUntouchedMarker;
      const std::int32_t result = session.QueryInterface(object, unrelated, &out);
      // IUnknown's identifier answered with the object itself is what COM asks of every object;
      // the contract names only the service's own, so it is noted, not failed.
      if (unrelated == *unknown && result == validator::kOk && out == object) {
        warnings += (warnings.empty() ? "" : "; ") + id +
                    ": QueryInterface answered IUnknown's identifier too, where the contract "
                    "names only the service's own";
        continue;
      }
      std::string problem;
      if (result != validator::kNoInterface) {
        problem = "answered " + Hex(static_cast<std::uint32_t>(result)) +
                  " where E_NOINTERFACE (0x80004002) was due";
      }
      // Null in the slot of a refusal is what COM itself asks; anything else is a pointer the host
      // might take for an answer.
      if (out != kUntouchedMarker && out != nullptr) {
        problem += std::string(problem.empty() ? "" : " and ") + "wrote its out slot";
      }
      if (!problem.empty()) {
        problems += std::string(problems.empty() ? "" : "; ") + "QueryInterface(" +
                    hosting::FormatIdentifier(unrelated) + ") " + problem;
      }
    }
    session.Dispose(object);
    return problems;
  });
  return WithWarnings(std::move(result), warnings);
}

// Where an object's memory came from: the block, among those GetCppObject allocated, that holds it.
const AllocationEvent* BlockHolding(const std::vector<AllocationEvent>& calls, const void* object) {
  const auto at = reinterpret_cast<std::uintptr_t>(object);
  for (const AllocationEvent& call : calls) {
    const auto start = reinterpret_cast<std::uintptr_t>(call.block);
    if (call.kind != AllocationKind::kFree && call.block != nullptr && start <= at &&
        at < start + std::max<std::size_t>(call.size, 1)) {
      return &call;
    }
  }
  return nullptr;
}

bool GivesBack(const std::vector<AllocationEvent>& calls, const void* block) {
  return std::any_of(calls.begin(), calls.end(), [block](const AllocationEvent& call) {
    return (call.kind == AllocationKind::kFree && call.block == block) ||
           (call.kind == AllocationKind::kReallocate && call.previous == block &&
            call.block != block);
  });
}

CheckResult ObjectFreedAtZero(const CheckContext& context) {
  Session session(context);
  Findings findings;
  std::string checked, unseen;
  for (const std::string& id : *context.services) {
    AllocationRecording making;
    void* const object = session.GetCppObject(id);
    const std::vector<AllocationEvent> made = making.Stop();
    if (object == nullptr) {
      findings.Add(id + ": GetCppObject gave null");
      continue;
    }
    const AllocationEvent* const block = BlockHolding(made, object);
    if (block == nullptr) {
      // Memory the watch did not see given cannot be seen given back either.
      unseen += (unseen.empty() ? "" : "; ") + id + ": " +
                (made.empty() ? std::string("GetCppObject called no allocation function")
                              : "no block GetCppObject allocated (" + CountedCalls(made) +
                                    ") holds the object");
      session.Dispose(object);
      continue;
    }
    const std::string blockText =
        "the " + std::to_string(block->size) + "-byte block " + block->function + " gave for it";
    const void* const memory = block->block;
    std::string problem;
    session.AddRef(object);
    session.AddRef(object);
    AllocationRecording early;
    const std::uint32_t left = session.Release(object);
    if (GivesBack(early.Stop(), memory)) {
      problem = "the Release that answered " + std::to_string(left) + " gave back " + blockText;
    } else {
      AllocationRecording last;
      const std::uint32_t ended = session.Release(object);
      const std::vector<AllocationEvent> freed = last.Stop();
      if (ended != 0) {
        problem = "the second Release answered " + std::to_string(ended) + " where 0 was due";
      } else if (!GivesBack(freed, memory)) {
        problem = "the Release that answered 0 did not give back " + blockText +
                  (freed.empty() ? " (it called no allocation function)"
                                 : " (it called " + CountedCalls(freed) + ")");
      }
    }
    if (!problem.empty()) findings.Add(id + ": " + problem);
    checked += (checked.empty() ? "" : ", ") + id;
  }
  if (findings.empty() && checked.empty()) {
    return NotApplicable("the objects' memory cannot be seen: " + unseen);
  }
  return findings.Result(checked + (unseen.empty() ? "" : "; not seen: " + unseen));
}

}  // namespace

const std::vector<Check>& ObjectChecks() {
  static const std::vector<Check> checks = {
      {"object.reference-count",
       "a new object counts from 0: AddRef 1, AddRef 2, Release 1, Release 0",
       {{}, Services::kDeclared},
       &ObjectCountsReferences},
      {"object.query-declared-interface",
       "QueryInterface with the service's identifier answers S_OK with the object, taking no "
       "reference",
       {{}, Services::kDeclared},
       &ObjectAnswersDeclaredInterface},
      {"object.query-unrelated-interface",
       "QueryInterface with an unrelated identifier, IID_ILog or IUnknown's answers E_NOINTERFACE, "
       "its out slot untouched or null (IUnknown's answered is a warning)",
       {{}, Services::kDeclared},
       &ObjectRefusesUnrelatedInterfaces},
      {"object.freed-at-zero",
       "the Release that brings a new object's count to 0, and only that one, gives back the block "
       "GetCppObject allocated for it",
       {{}, Services::kDeclared, nullptr, true},
       &ObjectFreedAtZero},
  };
  return checks;
}

}  // namespace quorbelix::validator
