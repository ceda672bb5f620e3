// Hosts built on the hosting library for the host checker's tests, one per way of using it:
//
//   hosting_host threads PLUGIN   8 threads sorting, each on objects of its own and all on a shared
//                                 one
//   hosting_host objects PLUGIN   1000 objects made, each sorted once and dropped
//   hosting_host no-log PLUGIN    a host that offers no log service
//   hosting_host twice PLUGIN     the plugin loaded twice, sorting with objects from each load
//   hosting_host nested PLUGIN    a log writer that sorts again, once, from inside a Sort's report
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

// The object the nested mode's log writer sorts with, and whether it has.
hosting::SortService nestedService;
std::atomic<int> nestedFailures{-1};

void SortFromInsideTheLog(void* lines, hosting::TextView line) noexcept {
  CountLine(lines, line);
  int due = -1;
  if (nestedService && nestedFailures.compare_exchange_strong(due, 0))
    nestedFailures = !SortOnce(nestedService, 7);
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
  } else if (std::strcmp(mode, "nested") == 0) {
    nestedService = plugin.CreateSortService();
    failures = !SortOnce(plugin.CreateSortService(), 1);
    failures += nestedFailures != 0;
    nestedService = {};
  } else if (std::strcmp(mode, "twice") == 0) {
    for (int object = 0; object < 10; ++object) {
      failures += !SortOnce(plugin.CreateSortService(), object);
    }
  } else {
    for (int object = 0; object < 1000; ++object) {
      failures += !SortOnce(plugin.CreateSortService(), object);
    }
  }
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  const char* const modes[] = {"threads", "objects", "no-log", "twice", "nested"};
  bool known = false;
  for (const char* mode : modes) known |= argc == 3 && std::strcmp(argv[1], mode) == 0;
  if (!known) {
    std::fprintf(stderr, "usage: hosting_host threads|objects|no-log|twice|nested PLUGIN\n");
    return 2;
  }
  std::atomic<int> lines{0};
  hosting::Host host;
  if (std::strcmp(argv[1], "nested") == 0) {
    host.OfferLog(&SortFromInsideTheLog, &lines);
  } else if (std::strcmp(argv[1], "no-log") != 0) {
    host.OfferLog(&CountLine, &lines);
  }
  int failures = 0;
  {
    const hosting::Loaded loaded = hosting::Load(argv[2], host);
    if (!loaded.plugin) {
      std::fprintf(stderr, "hosting_host: %s\n", loaded.failure.message.c_str());
      return 3;
    }
    failures = Sorts(loaded.plugin, argv[1]);
    if (std::strcmp(argv[1], "twice") == 0) {
      // Loaded again while loaded: the same plugin, initialised once, uninitialised once.
      const hosting::Loaded again = hosting::Load(argv[2], host);
      failures += again.plugin ? Sorts(again.plugin, argv[1]) : 1;
    }
  }
  const hosting::HostReferences held = host.PluginReferences();
  if (failures != 0 || held.host != 0 || held.logService != 0 || held.log != 0) {
    std::fprintf(
        stderr,
        "hosting_host: %d sorts failed; references kept: IHost %d, log service %d, ILog %d\n",
        failures, held.host, held.logService, held.log);
    return 6;
  }
  std::printf("%d log lines\n", lines.load());
  return 0;
}
