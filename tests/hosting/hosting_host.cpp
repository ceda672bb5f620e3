// Hosts built on the hosting library for the host checker's tests, one per way of using it:
//
//   hosting_host threads PLUGIN   8 threads sorting, each on objects of its own and all on a shared
//                                 one
//   hosting_host objects PLUGIN   1000 objects made, each sorted once and dropped
//   hosting_host no-log PLUGIN    a host that offers no log service
//
// Exits 0 when every sort came back sorted and the plugin gave back every reference it took.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "quorbelix/hosting.hpp"

namespace {

using namespace quorbelix;

void CountLine(void* lines, hosting::TextView) noexcept {
  ++*static_cast<std::atomic<int>*>(lines);
}

bool SortOnce(const hosting::SortService& service, std::int32_t seed) {
  std::vector<std::int32_t> values = {seed, -seed, 3, 3, 9, 0};
  if (!service.Sort(values)) return false;
  for (std::size_t index = 0; index + 1 < values.size(); ++index) {
    if (values[index] > values[index + 1]) return false;
  }
  return true;
}

int Sorts(const hosting::Plugin& plugin, const char* mode) {
  int failures = 0;
  if (std::strcmp(mode, "threads") == 0) {
    const hosting::SortService shared = plugin.CreateSortService();
    std::atomic<int> threadFailures{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
      threads.emplace_back([&, thread] {
        const hosting::SortService own = plugin.CreateSortService();
        for (int sort = 0; sort < 25; ++sort) {
          threadFailures += !SortOnce(own, thread * 100 + sort) + !SortOnce(shared, sort);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    failures = threadFailures;
  } else {
    for (int object = 0; object < 1000; ++object) {
      failures += !SortOnce(plugin.CreateSortService(), object);
    }
  }
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "threads") != 0 && std::strcmp(argv[1], "objects") != 0 &&
                    std::strcmp(argv[1], "no-log") != 0)) {
    std::fprintf(stderr, "usage: hosting_host threads|objects|no-log PLUGIN\n");
    return 2;
  }
  std::atomic<int> lines{0};
  hosting::Host host;
  if (std::strcmp(argv[1], "no-log") != 0) host.OfferLog(&CountLine, &lines);
  int failures = 0;
  {
    const hosting::Loaded loaded = hosting::Load(argv[2], host);
    if (!loaded.plugin) {
      std::fprintf(stderr, "hosting_host: %s\n", loaded.failure.message.c_str());
      return 3;
    }
    failures = Sorts(loaded.plugin, argv[1]);
  }
  const hosting::HostReferences held = host.PluginReferences();
  if (failures != 0 || held.host != 0 || held.logService != 0 || held.log != 0) {
    std::fprintf(
        stderr,
        "hosting_host: %d sorts failed; references kept: IHost %d, log service %d, ILog %d\n",
        failures, held.host, held.logService, held.log);
    return 6;
  }
  std::printf("%d sorts, %d log lines\n", std::strcmp(argv[1], "threads") == 0 ? 400 : 1000,
              lines.load());
  return 0;
}
