// The exchange sort's kernels, each forced (AVX-512F also through SIMDe's emulation, AVX2 also with
// the 32-bit build's chains), and the one ExchangeSort chooses: every kernel leaves exactly the
// array the straightforward double loop leaves, on every size from 0 to past three of the longest
// chains and sampled larger ones, for every shape of input, and touches nothing outside the values
// it is given. Then the choice of the kernel, and the plan of a sweep at the largest count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "sort_service/exchange_sort.h"
#include "sort_service/exchange_sort_kernels.h"
#include "sort_service/kernel_target.h"
#include "sort_service/kernels.h"
#include "test_support/exchange_sort_reference.h"

namespace quorbelix::testing {
namespace {

using exchange_sort::InstructionSet;

// The longest chain: AVX-512F's, 12 registers of 16 lanes. Every size up to three of its sweeps and
// a block more, where each tier of every kernel starts and ends its sweeps at every offset.
constexpr std::size_t kLongestChain = 12 * 16;
constexpr std::size_t kWidestLanes = 16;

std::vector<std::size_t> Sizes() {
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size <= 3 * kLongestChain + kWidestLanes; ++size)
    sizes.push_back(size);
  for (std::size_t size : {509, 512, 1021, 1024, 1031, 2053, 4096}) sizes.push_back(size);
  return sizes;
}

// The shapes of the benchmarks, and one that is half the largest value, which the chains also use
// for what lies past the end of the values.
std::vector<Shape> TestShapes() {
  std::vector<Shape> shapes(std::begin(kShapes), std::end(kShapes));
  shapes.push_back({"half the largest", [](std::size_t size, Random& random) {
                      Values values = UniformValues(size, random);
                      for (std::size_t index = 0; index < size; index += 2) values[index] = kMax;
                      return values;
                    }});
  return shapes;
}

// A sort under test, as it is called: a kernel forced, or the one ExchangeSort chooses.
struct Sorter {
  std::string name;
  bool runsHere;
  std::function<void(std::int32_t*, std::int32_t)> sort;
};

std::vector<Sorter> Sorters() {
  std::vector<Sorter> sorters;
  for (InstructionSet instructionSet : exchange_sort::kInstructionSets) {
    sorters.push_back({exchange_sort::InstructionSetName(instructionSet),
                       exchange_sort::CanRun(instructionSet),
                       [instructionSet](std::int32_t* values, std::int32_t count) {
                         EXPECT_TRUE(exchange_sort::SortWith(instructionSet, values, count));
                       }});
  }
  // It finishes with the AVX2 kernel, as the real one does.
  sorters.push_back({"avx512_emulated", exchange_sort::CanRun(InstructionSet::kAvx2),
                     exchange_sort::SortAvx512Emulated});
  sorters.push_back({"avx2_32_bit_chains", exchange_sort::CanRun(InstructionSet::kAvx2),
                     exchange_sort::SortAvx2With32BitChains});
  sorters.push_back({"chosen", true, ExchangeSort});
  return sorters;
}

void PrintTo(const Sorter& sorter, std::ostream* out) {
  *out << sorter.name;
}

// The values placed between guards that hold the extremes, which any read outside the values
// would mix into the result and any write outside them would change.
constexpr std::size_t kGuardCount = 16;

::testing::AssertionResult SortsLikeTheLoop(const Sorter& sorter, const Values& input) {
  Values expected = input;
  StraightforwardExchangeSort(expected.data(), static_cast<std::int32_t>(expected.size()));

  Values guarded(kGuardCount, kMin);
  guarded.insert(guarded.end(), input.begin(), input.end());
  guarded.insert(guarded.end(), kGuardCount, kMin);
  sorter.sort(guarded.data() + kGuardCount, static_cast<std::int32_t>(input.size()));

  const Values guards(kGuardCount, kMin);
  if (!std::equal(guards.begin(), guards.end(), guarded.begin()) ||
      !std::equal(guards.begin(), guards.end(), guarded.end() - kGuardCount))
    return ::testing::AssertionFailure() << "a guard around the values changed";
  const auto actual = guarded.begin() + kGuardCount;
  const auto mismatch = std::mismatch(expected.begin(), expected.end(), actual);
  if (mismatch.first == expected.end()) return ::testing::AssertionSuccess();
  const std::size_t index = static_cast<std::size_t>(mismatch.first - expected.begin());
  return ::testing::AssertionFailure() << "first difference at index " << index << ": expected "
                                       << *mismatch.first << ", got " << *mismatch.second;
}

class ExchangeSortTest : public ::testing::TestWithParam<Sorter> {
 protected:
  void SetUp() override {
    if (!GetParam().runsHere) GTEST_SKIP() << "this processor cannot run " << GetParam().name;
  }
};

TEST_P(ExchangeSortTest, LeavesTheArrayTheLoopLeavesForEveryShapeAndSize) {
  for (const Shape& shape : TestShapes()) {
    Random random(20140717);
    for (std::size_t size : Sizes()) {
      const Values input = shape.make(size, random);
      ASSERT_TRUE(SortsLikeTheLoop(GetParam(), input)) << shape.name << ", " << size << " values";
    }
  }
}

TEST_P(ExchangeSortTest, CountsOfOneOrLessMoveNothing) {
  for (std::int32_t count : {1, 0, -1, -8, kMin}) {
    SCOPED_TRACE(count);
    Values values = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6, -7};
    const Values untouched = values;
    GetParam().sort(values.data(), count);
    EXPECT_EQ(values, untouched);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, ExchangeSortTest, ::testing::ValuesIn(Sorters()),
                         [](const ::testing::TestParamInfo<Sorter>& info) {
                           return info.param.name;
                         });

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The compiler's own reading of the processor is the second opinion: a kernel wrongly thought
// unrunnable would have its tests skipped above, and ExchangeSort would never choose it.
TEST(InstructionSetTest, RunsWhatTheProcessorHas) {
  __builtin_cpu_init();
  EXPECT_TRUE(exchange_sort::CanRun(InstructionSet::kPortable));
  EXPECT_EQ(exchange_sort::CanRun(InstructionSet::kSse2), __builtin_cpu_supports("sse2") != 0);
  EXPECT_EQ(exchange_sort::CanRun(InstructionSet::kSse41), __builtin_cpu_supports("sse4.1") != 0);
  EXPECT_EQ(exchange_sort::CanRun(InstructionSet::kAvx2), __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ(exchange_sort::CanRun(InstructionSet::kAvx512), __builtin_cpu_supports("avx512f") != 0);
}
#endif

constexpr exchange_sort::InstructionSets Runnable(std::initializer_list<InstructionSet> sets) {
  exchange_sort::InstructionSets runnable = 0;
  for (InstructionSet each : sets) runnable |= exchange_sort::Only(each);
  return runnable;
}

TEST(KernelChoiceTest, TheWidestThatRuns) {
  constexpr auto kPortable = InstructionSet::kPortable, kSse2 = InstructionSet::kSse2,
                 kSse41 = InstructionSet::kSse41, kAvx2 = InstructionSet::kAvx2,
                 kAvx512 = InstructionSet::kAvx512;
  const struct {
    exchange_sort::InstructionSets runnable;
    InstructionSet chosen;
  } kCases[] = {
      {Runnable({kPortable, kSse2, kSse41, kAvx2}), kAvx2},
      {Runnable({kPortable, kSse2, kSse41, kAvx2, kAvx512}), kAvx512},
      {Runnable({kPortable, kSse2, kSse41}), kSse41},
      {Runnable({kPortable, kSse2}), kSse2},
      {Runnable({kPortable}), kPortable},
      {0, kPortable},
  };
  for (const auto& each : kCases) {
    SCOPED_TRACE(exchange_sort::InstructionSetName(each.chosen));
    EXPECT_EQ(exchange_sort::InstructionSetName(exchange_sort::Widest(each.runnable)),
              std::string(exchange_sort::InstructionSetName(each.chosen)));
  }
}

// Each kernel's longest chain, whose shape the benchmark's bound is taken from: the instruction
// set's lanes, and its 2G + 1 registers within those the build has, the chain's condition for
// keeping every register in the hot loop.
#if QUORBELIX_X86_KERNELS
TEST(LongestChainTest, HasTheLanesAndFitsTheRegisters) {
  const struct {
    InstructionSet instructionSet;
    std::size_t lanes;
    std::size_t registers;
  } kCases[] = {
      {InstructionSet::kSse2, 4, QUORBELIX_VECTOR_REGISTERS},
      {InstructionSet::kSse41, 4, QUORBELIX_VECTOR_REGISTERS},
      {InstructionSet::kAvx2, 8, QUORBELIX_VECTOR_REGISTERS},
      {InstructionSet::kAvx512, 16, QUORBELIX_AVX512_REGISTERS},
  };
  for (const auto& each : kCases) {
    SCOPED_TRACE(exchange_sort::InstructionSetName(each.instructionSet));
    const exchange_sort::ChainShape shape = exchange_sort::LongestChain(each.instructionSet);
    EXPECT_EQ(shape.lanes, each.lanes);
    EXPECT_GE(shape.registers, 1u);
    EXPECT_LE(2 * shape.registers + 1, each.registers);
    EXPECT_GT(shape.vectorOperationsPerStep, 2 * shape.registers);
  }
  EXPECT_EQ(exchange_sort::LongestChain(InstructionSet::kPortable).lanes, 1u);
  EXPECT_EQ(exchange_sort::LongestChain(InstructionSet::kPortable).vectorOperationsPerStep, 0u);
}
#endif

// ExchangeSort, which the service calls, uses the widest kernel this processor runs, and a kernel
// it cannot run is never called.
TEST(KernelChoiceTest, ExchangeSortUsesTheWidestThisProcessorRuns) {
  InstructionSet widest = InstructionSet::kPortable;
  for (InstructionSet each : exchange_sort::kInstructionSets)
    if (exchange_sort::CanRun(each)) widest = each;
  Values values = {3, 1, 2};
  ExchangeSort(values.data(), 3);
  EXPECT_EQ(values, (Values{1, 2, 3}));
  EXPECT_STREQ(exchange_sort::InstructionSetName(exchange_sort::ChosenInstructionSet()),
               exchange_sort::InstructionSetName(widest));
  for (InstructionSet each : exchange_sort::kInstructionSets) {
    if (exchange_sort::CanRun(each)) continue;
    SCOPED_TRACE(exchange_sort::InstructionSetName(each));
    values = {3, 1, 2};
    EXPECT_FALSE(exchange_sort::SortWith(each, values.data(), 3));
    EXPECT_EQ(values, (Values{3, 1, 2}));
  }
}

}  // namespace
}  // namespace quorbelix::testing
