// The order the plugin relies on: InitializePlugin before the first Sort, UninitializePlugin after
// the last and before the library is unloaded, once each in turn. The checker's exports call here;
// the held host reference is the plugin's own holder (plugin/host_reference.h).
#pragma once

#include <string>

#include "quorbelix/quorbelix.hpp"

namespace quorbelix::host_checker {

// InitializePlugin(host): judged, then held as Quorbelix holds it. [no Sort running]
void Initialize(IHost* host);
// UninitializePlugin: judged, then the reference given back. [no Sort running]
void Uninitialize();
// A Sort or Acknowledge, named by `call`: judged against the order. [any thread]
void JudgeUse(const std::string& call);

// Marks a Sort, named by `call`, as running while it lives: InitializePlugin and
// UninitializePlugin are due while no Sort runs. [any thread]
class RunningSort {
 public:
  explicit RunningSort(const std::string& call);
  ~RunningSort();
  RunningSort(const RunningSort&) = delete;
  RunningSort& operator=(const RunningSort&) = delete;
};
// How many Sorts run now, on every thread. [any thread]
int SortsRunning();
// The held host, borrowed, or null. [any thread]
void* HeldHostObject();
// The library has been loaded: the record is made before anything that judges at unload, so that
// it is destroyed only after. [first]
void PrepareRecord();
// The library is being unloaded: the checks only the end decides. [last]
void JudgeUnload();

}  // namespace quorbelix::host_checker
