// The host checker's boundary: the same six functions as Quorbelix's, by name, with the same
// calling convention. Each records the host's call and judges it before doing what Quorbelix does.
#include "host_checker/description_proxy.h"
#include "host_checker/findings.h"
#include "host_checker/lifecycle.h"
#include "host_checker/service_object.h"
#include "platform/abi.h"
#include "quorbelix/quorbelix.hpp"

using quorbelix::IHost;
using quorbelix::IPluginInfo;
using quorbelix::ISortService;

namespace {

// Runs as the library is unloaded (the library's destructor; on Windows DLL_PROCESS_DETACH, from
// which the runtime runs it): the checks that only the end decides, and the report completed.
struct UnloadJudgement {
  // The record is made first, so that it is destroyed after this.
  UnloadJudgement() { quorbelix::host_checker::PrepareRecord(); }
  ~UnloadJudgement() {
    // Said first, for a host that crashes while the library goes: under Wine a crash inside a
    // library's unload ends no process, so the host may then exit with status 0.
    quorbelix::host_checker::Findings::Instance().Pending(
        quorbelix::host_checker::Check::kUninitializeBeforeUnload,
        "the library's unload began and did not finish: the host crashed (or hung) while the "
        "library was unloaded");
    quorbelix::host_checker::JudgeUnload();
    quorbelix::host_checker::Findings::Instance().Complete();
  }
};
const UnloadJudgement unloadJudgement;

}  // namespace

extern "C" {

// [no Sort running]
PLUGIN_EXPORT void QUORBELIX_CALL InitializePlugin(IHost* host) {
  quorbelix::host_checker::Initialize(host);
}

// [no Sort running]
PLUGIN_EXPORT void QUORBELIX_CALL UninitializePlugin(void* /*unused*/) {
  quorbelix::host_checker::Uninitialize();
}

// Also exported as ServiceStop, at the same address: the export list names it twice. Recorded as
// one call; which of the two names the host used is not known here.
PLUGIN_EXPORT void QUORBELIX_CALL ServiceStart(void* /*unused*/) {
  quorbelix::host_checker::Findings::Instance().Call("ServiceStart or ServiceStop");
}

// [any thread]
PLUGIN_EXPORT void QUORBELIX_CALL GetPluginInfo(IPluginInfo* info) {
  quorbelix::host_checker::DescribeObserved(info);
}

// [any thread]
PLUGIN_EXPORT ISortService* QUORBELIX_CALL GetCppObject(const char* identifier) {
  return quorbelix::host_checker::CreateCheckedService(identifier);
}

}  // extern "C"
