// This tree's kernels side by side with another commit's (scripts/bench --against COMMIT), in one
// program: that commit's sort_service/ is built beside this one's with its namespace renamed
// (quorbelix_against), and for each kernel this processor runs and each n, the two sort the same
// random input in blocks of a few milliseconds, alternating in random order, so that both meet
// the same moments of a shared or power-managed machine, which two runs of the benchmark would
// not. Every sort's result is checked against std::sort. Prints the median block of each side, ns
// a sort, and this tree's speed over the other's.
//   exchange_sort_against [--rounds=N] [--sizes=N,N,...] [--kernels=NAME,NAME,...]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "sort_service/exchange_sort_kernels.h"
#include "test_support/exchange_sort_reference.h"

// The other commit's forced-kernel entry, as every commit since the kernels have had it.
namespace quorbelix_against::exchange_sort {
enum class InstructionSet { kPortable, kSse2, kSse41, kAvx2, kAvx512 };
bool SortWith(InstructionSet instructionSet, std::int32_t* values, std::int32_t count);
}  // namespace quorbelix_against::exchange_sort

namespace quorbelix::benchmarks {
namespace {

using exchange_sort::InstructionSet;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kSeed = 20140717;
constexpr double kBlockNanoseconds = 3e6;

using Sort = bool (*)(InstructionSet, std::int32_t*, std::int32_t);

bool SortAgainst(InstructionSet instructionSet, std::int32_t* values, std::int32_t count) {
  return quorbelix_against::exchange_sort::SortWith(
      static_cast<quorbelix_against::exchange_sort::InstructionSet>(instructionSet), values, count);
}

// Nanoseconds a sort over one block of `sorts`, each of a fresh copy of `input`; false when a
// result is not `sorted`.
bool TimeBlock(Sort sort, InstructionSet instructionSet, const testing::Values& input,
               const testing::Values& sorted, int sorts, double* nanoseconds) {
  testing::Values values(input.size());
  const auto start = Clock::now();
  for (int each = 0; each < sorts; ++each) {
    std::copy(input.begin(), input.end(), values.begin());
    if (!sort(instructionSet, values.data(), static_cast<std::int32_t>(values.size())))
      return false;
  }
  *nanoseconds = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / sorts;
  return values == sorted;
}

// Whether `name` is one of the comma-separated names in `names`; every name when `names` is empty.
bool Listed(const std::string& names, const char* name) {
  if (names.empty()) return true;
  for (std::size_t at = 0; at <= names.size();) {
    const std::size_t end = std::min(names.find(',', at), names.size());
    if (names.compare(at, end - at, name) == 0) return true;
    at = end + 1;
  }
  return false;
}

int Run(int rounds, const std::vector<std::int64_t>& sizes, const std::string& kernels) {
  testing::Random random(kSeed);
  std::printf("%-9s %7s %14s %14s %9s\n", "kernel", "n", "other, ns", "this, ns", "speed-up");
  for (std::int64_t size : sizes) {
    const testing::Values input = testing::UniformValues(static_cast<std::size_t>(size), random);
    testing::Values sorted = input;
    std::sort(sorted.begin(), sorted.end());
    for (InstructionSet instructionSet : exchange_sort::kInstructionSets) {
      const char* name = exchange_sort::InstructionSetName(instructionSet);
      if (!exchange_sort::CanRun(instructionSet) || !Listed(kernels, name)) continue;
      double once = 0;
      if (!TimeBlock(exchange_sort::SortWith, instructionSet, input, sorted, 1, &once)) {
        std::fprintf(stderr, "%s: wrong result at n = %lld\n", name, static_cast<long long>(size));
        return 1;
      }
      const int sorts = std::max(1, static_cast<int>(kBlockNanoseconds / std::max(once, 1.0)));
      std::vector<double> samples[2];
      for (int round = 0; round < rounds; ++round) {
        const bool thisFirst = (random() & 1) != 0;
        for (int turn = 0; turn < 2; ++turn) {
          const bool isThis = (turn == 0) == thisFirst;
          double nanoseconds = 0;
          if (!TimeBlock(isThis ? Sort{exchange_sort::SortWith} : Sort{SortAgainst}, instructionSet,
                         input, sorted, sorts, &nanoseconds)) {
            std::fprintf(stderr, "%s (%s): wrong result at n = %lld\n", name,
                         isThis ? "this tree" : "the other commit", static_cast<long long>(size));
            return 1;
          }
          samples[isThis ? 1 : 0].push_back(nanoseconds);
        }
      }
      const double other = Median(samples[0]), mine = Median(samples[1]);
      std::printf("%-9s %7lld %14.1f %14.1f %8.3fx\n", name, static_cast<long long>(size), other,
                  mine, other / mine);
      std::fflush(stdout);
    }
  }
  return 0;
}

}  // namespace
}  // namespace quorbelix::benchmarks

int main(int argc, char** argv) {
  int rounds = 15;
  std::vector<std::int64_t> sizes = {48, 64, 96, 1024, 16384, 65536};
  std::string kernels;  // every kernel this processor runs
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument.rfind("--rounds=", 0) == 0) {
      rounds = std::atoi(argument.c_str() + 9);
    } else if (argument.rfind("--sizes=", 0) == 0) {
      sizes = quorbelix::benchmarks::ParseSizes(argument.c_str() + 8);
    } else if (argument.rfind("--kernels=", 0) == 0 && argument.size() > 10) {
      kernels = argument.substr(10);
    } else {
      rounds = 0;
    }
    if (rounds < 1 || sizes.empty()) {
      std::fprintf(stderr, "usage: %s [--rounds=N] [--sizes=N,N,...] [--kernels=NAME,NAME,...]\n",
                   argv[0]);
      return 2;
    }
  }
  return quorbelix::benchmarks::Run(rounds, sizes, kernels);
}
