// A sound host that sorts from several threads at once, each thread with objects of its own: the
// project's recording host (thread-safe) and a plugin loaded by path. Exits 0 when every sort came
// back sorted and the plugin gave back every reference it took.
//
//   threaded_host PLUGIN
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "hosting/plugin_library.h"
#include "validator/component_call.h"
#include "validator/interface_positions.h"
#include "validator/recording_host.h"

namespace {

using quorbelix::validator::CallSlot;
namespace sort_service_position = quorbelix::validator::sort_service_position;

constexpr int kThreads = 4;
constexpr int kSortsPerThread = 25;

bool SortOnce(const quorbelix::hosting::PluginExports& exports) {
  void* const object = exports.GetCppObject("{4208E4A4-F017-495a-81AA-D650DA613F02}");
  if (object == nullptr) return false;
  CallSlot<std::uint32_t>(object, sort_service_position::kAddRef.slot);
  std::int32_t values[] = {5, -1, 3, 3, 9, 0};
  CallSlot<void>(object, sort_service_position::kSort.slot, values, std::int32_t{6});
  CallSlot<std::uint32_t>(object, sort_service_position::kRelease.slot);
  for (int index = 0; index + 1 < 6; ++index) {
    if (values[index] > values[index + 1]) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: threaded_host PLUGIN\n");
    return 2;
  }
  quorbelix::validator::RecordingHost host;
  std::string imbalance;
  int failures = 0;
  {
    quorbelix::hosting::PluginLibrary library;
    std::string error;
    if (library.Load(argv[1], &error) != quorbelix::hosting::LoadOutcome::kLoaded) {
      std::fprintf(stderr, "threaded_host: %s\n", error.c_str());
      return 3;
    }
    const quorbelix::hosting::PluginExports& exports = library.exports();
    exports.GetPluginInfo(host.pluginInfo());
    exports.InitializePlugin(host.host());
    std::vector<std::thread> threads;
    std::vector<int> threadFailures(kThreads, 0);
    for (int thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([&exports, &threadFailures, thread] {
        for (int sort = 0; sort < kSortsPerThread; ++sort)
          threadFailures[thread] += !SortOnce(exports);
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (const int count : threadFailures) failures += count;
    exports.UninitializePlugin(nullptr);
  }
  imbalance = host.ReferenceImbalance();
  if (failures != 0 || !imbalance.empty()) {
    std::fprintf(stderr, "threaded_host: %d sorts failed; %s\n", failures, imbalance.c_str());
    return 6;
  }
  return 0;
}
