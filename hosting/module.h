// A loaded plugin library: its six exports as the contract's declarations type them, the Host it
// was loaded with, and whether it has been initialised.
//
// Ownership: shared by the Plugin handles and the SortService objects made from it (Retain,
// Drop); the last to let go uninitialises the plugin, if it was initialised, and unloads it. A
// library loaded again while it is loaded is the same module: the system loads it once, and its
// plugin holds one host.
// Threading: every member may be used from several threads at once.
#pragma once

#include <atomic>
#include <cstdint>

#include "hosting/host_state.h"
#include "hosting/plugin_library.h"

namespace quorbelix::hosting::detail {

struct Exports {
  InitializePluginFunction InitializePlugin;
  UninitializePluginFunction UninitializePlugin;
  GetPluginInfoFunction GetPluginInfo;
  GetCppObjectFunction GetCppObject;
};

struct Module {
  std::atomic<std::int32_t> handles{1};
  hosting::PluginLibrary library;
  Exports exports{};
  HostState* host = nullptr;                 // one reference, the module's own
  DescriptionGuard* descriptions = nullptr;  // kept by `host`
  // 0 before InitializePlugin, 1 while the one thread that makes it does, 2 after.
  std::atomic<int> initialization{0};
  Module* next = nullptr;  // the list of modules loaded now
};

void Retain(Module* module) noexcept;
void Drop(Module* module) noexcept;
// InitializePlugin, on the first call only; a call on another thread meanwhile waits for it.
// False for a call from inside InitializePlugin itself, on its thread, which cannot wait for it.
bool Initialize(Module& module) noexcept;
Description Describe(const Module& module) noexcept;

}  // namespace quorbelix::hosting::detail
