// The host checker's checks, in the order of its report, and their names: the one list the checker
// judges by and `plugin-host host-report` holds a report to (a report is the checker's only when it
// names each of these once, and nothing else), so that the two cannot disagree. Declarations only:
// what includes this links nothing of the checker.
#pragma once

#include <cstddef>

namespace quorbelix::host_checker {

enum class Check {
  kUseBeforeInitialize,
  kUseAfterUninitialize,
  kInitializeOnce,
  kUninitializeHeld,
  kUninitializeBeforeUnload,
  kHostObject,
  kNoSortRunning,
  kFirstAddRef,
  kReleaseBelowZero,
  kCallAfterRelease,
  kObjectsReleased,
  kSortArguments,
  kHasService,
  kGetService,
  kLogInterface,
  kHandedOutReferences,
  kLogWrite,
  kLogAtSort,
  kAddService,
  kDescriptionTexts,
  kCallingConvention,
};

// Each check's name, at its Check's place.
inline constexpr const char* kCheckNames[] = {
    "host.use-before-initialize",
    "host.use-after-uninitialize",
    "host.initialize-once",
    "host.uninitialize-held",
    "host.uninitialize-before-unload",
    "host.host-object",
    "host.no-sort-running",
    "host.first-addref",
    "host.release-below-zero",
    "host.call-after-release",
    "host.objects-released",
    "host.sort-arguments",
    "host.has-service",
    "host.get-service",
    "host.log-interface",
    "host.handed-out-references",
    "host.log-write",
    "host.log-at-sort",
    "host.add-service",
    "host.description-texts",
    "host.calling-convention",
};
inline constexpr std::size_t kCheckCount = sizeof kCheckNames / sizeof kCheckNames[0];
static_assert(kCheckCount == static_cast<std::size_t>(Check::kCallingConvention) + 1,
              "a name for each check, and a check for each name");

// "host.first-addref" and so on.
constexpr const char* CheckName(Check check) {
  return kCheckNames[static_cast<std::size_t>(check)];
}

}  // namespace quorbelix::host_checker
