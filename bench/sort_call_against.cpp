// The whole Sort call of this tree's library side by side with another commit's (scripts/bench
// --against COMMIT builds that commit's library, and its hosting library with its names renamed
// for hosted_sort_against.cpp), in one program: each library hosted as hosted_sort.h does, on the
// hosting library of its own commit, with a log that counts the lines and with none, so four
// hosts, each on a copy of its library of its own; for each n
// the four sort the same random input in blocks of a few milliseconds, in random order each
// round, so that all meet the same moments of a shared or power-managed machine. Every sort's
// result is checked against std::sort, and both libraries must write the same number of lines.
// Prints the median block of each, ns a call, this tree's speed over the other's, and the
// report's cost a value of each (with a log less without, over n).
//   sort_call_against --other=LIBRARY [--rounds=N] [--sizes=N,N,...]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/hosted_call.h"
#include "bench/hosted_sort.h"
#include "bench/side_by_side.h"
#include "hosting/plugin_library.h"
#include "test_support/exchange_sort_reference.h"

namespace quorbelix::benchmarks {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kSeed = 20140717;
constexpr double kBlockNanoseconds = 3e6;

// Nanoseconds a call over one block of `calls`, each on a fresh copy of `input`; false when a
// result is not `sorted`.
bool TimeBlock(const hosted_call::Sorter& hosted, const testing::Values& input,
               const testing::Values& sorted, int calls, double* nanoseconds) {
  testing::Values values(input.size());
  const auto start = Clock::now();
  for (int each = 0; each < calls; ++each) {
    std::copy(input.begin(), input.end(), values.begin());
    if (!hosted.Sort(values.data(), static_cast<std::int32_t>(values.size()))) return false;
  }
  *nanoseconds = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
  return values == sorted;
}

// The four hosts, in this order: the other commit's with a log and without, this tree's likewise.
constexpr int kHosts = 4;
const char* const kNames[kHosts] = {"other, log", "other, none", "this, log", "this, none"};

int Run(const std::string& other, int rounds, const std::vector<std::int64_t>& sizes) {
  const std::string mine = hosting::PluginLibrary::DefaultPath();
  const std::unique_ptr<hosted_call::Sorter> hosts[kHosts] = {
      MakeAgainstSorter(other, "against-logged", true),
      MakeAgainstSorter(other, "against-unlogged", false),
      std::make_unique<HostedSort>(mine, "logged", true),
      std::make_unique<HostedSort>(mine, "unlogged", false),
  };
  for (int index = 0; index < kHosts; ++index) {
    if (!hosts[index]->failure().empty()) {
      std::fprintf(stderr, "%s: %s\n", kNames[index], hosts[index]->failure().c_str());
      return 1;
    }
  }
  testing::Random random(kSeed);
  std::printf("ns a call, the median block; speed: the other's time over this one's\n");
  std::printf("%7s %12s %12s %8s %12s %12s %8s %14s %14s %8s\n", "n", "other, log", "this, log",
              "speed", "other, none", "this, none", "speed", "other, report", "this, report",
              "speed");
  for (std::int64_t size : sizes) {
    const testing::Values input = testing::UniformValues(static_cast<std::size_t>(size), random);
    testing::Values sorted = input;
    std::sort(sorted.begin(), sorted.end());
    int calls[kHosts];
    std::int64_t lines[kHosts];
    for (int index = 0; index < kHosts; ++index) {
      double once = 0;
      const std::int64_t linesBefore = hosts[index]->lines();
      if (!TimeBlock(*hosts[index], input, sorted, 1, &once)) {
        std::fprintf(stderr, "%s: wrong result at n = %lld\n", kNames[index],
                     static_cast<long long>(size));
        return 1;
      }
      lines[index] = hosts[index]->lines() - linesBefore;
      calls[index] = std::max(1, static_cast<int>(kBlockNanoseconds / std::max(once, 1.0)));
    }
    if (lines[0] != lines[2] || lines[0] == 0 || lines[1] != 0 || lines[3] != 0) {
      std::fprintf(stderr,
                   "the reports differ at n = %lld: %lld lines from the other, %lld from this\n",
                   static_cast<long long>(size), static_cast<long long>(lines[0]),
                   static_cast<long long>(lines[2]));
      return 1;
    }
    std::vector<double> samples[kHosts];
    int order[kHosts] = {0, 1, 2, 3};
    for (int round = 0; round < rounds; ++round) {
      std::shuffle(order, order + kHosts, random);
      for (int index : order) {
        double nanoseconds = 0;
        if (!TimeBlock(*hosts[index], input, sorted, calls[index], &nanoseconds)) {
          std::fprintf(stderr, "%s: wrong result at n = %lld\n", kNames[index],
                       static_cast<long long>(size));
          return 1;
        }
        samples[index].push_back(nanoseconds);
      }
    }
    double median[kHosts];
    for (int index = 0; index < kHosts; ++index) median[index] = Median(samples[index]);
    const double count = static_cast<double>(std::max<std::int64_t>(size, 1));
    const double otherReport = (median[0] - median[1]) / count;
    const double thisReport = (median[2] - median[3]) / count;
    std::printf("%7lld %12.1f %12.1f %7.2fx %12.1f %12.1f %7.2fx %14.2f %14.2f %7.1fx\n",
                static_cast<long long>(size), median[0], median[2], median[0] / median[2],
                median[1], median[3], median[1] / median[3], otherReport, thisReport,
                otherReport / thisReport);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace
}  // namespace quorbelix::benchmarks

int main(int argc, char** argv) {
  std::string other;
  int rounds = 15;
  std::vector<std::int64_t> sizes = {16, 64, 1024, 16384};
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument.rfind("--other=", 0) == 0) {
      other = argument.substr(8);
    } else if (argument.rfind("--rounds=", 0) == 0) {
      rounds = std::atoi(argument.c_str() + 9);
    } else if (argument.rfind("--sizes=", 0) == 0) {
      sizes = quorbelix::benchmarks::ParseSizes(argument.c_str() + 8);
    } else {
      rounds = 0;
    }
  }
  if (other.empty() || rounds < 1 || sizes.empty()) {
    std::fprintf(stderr, "usage: %s --other=LIBRARY [--rounds=N] [--sizes=N,N,...]\n", argv[0]);
    return 2;
  }
  return quorbelix::benchmarks::Run(other, rounds, sizes);
}
