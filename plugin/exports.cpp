// The library's boundary: the six functions a host finds by name. Each takes one pointer-sized
// argument and uses the component calling convention. None reports an error or lets one escape.
#include "platform/abi.h"
#include "plugin/host_reference.h"
#include "plugin/plugin_description.h"
#include "plugin/service_factory.h"
#include "quorbelix/quorbelix.hpp"

using quorbelix::IHost;
using quorbelix::IPluginInfo;
using quorbelix::ISortService;

extern "C" {

// Holds `host`, with one reference taken, for Sort to report to. [no Sort running]
PLUGIN_EXPORT void QUORBELIX_CALL InitializePlugin(IHost* host) {
  quorbelix::HeldHost().Hold(host);
}

// Gives back the reference InitializePlugin took; the host is not used again. [no Sort running]
PLUGIN_EXPORT void QUORBELIX_CALL UninitializePlugin(void* /*unused*/) {
  quorbelix::HeldHost().Drop();
}

// Also exported as ServiceStop, at the same address: the export list names it twice.
PLUGIN_EXPORT void QUORBELIX_CALL ServiceStart(void* /*unused*/) {}

// Fills the host's description record; the record stays the host's. [any thread]
PLUGIN_EXPORT void QUORBELIX_CALL GetPluginInfo(IPluginInfo* info) {
  quorbelix::DescribePlugin(info, quorbelix::kQuorbelixDescription);
}

// A new sort service object with count 0, owned by the caller from its first AddRef, or null.
// [any thread]
PLUGIN_EXPORT ISortService* QUORBELIX_CALL GetCppObject(const char* identifier) {
  return quorbelix::CreateService(identifier);
}

}  // extern "C"
