// The exchange sort's kernels and the choice between them.
//
// One pass of the exchange sort carries a running value r (the value at position i) through the
// later positions j in order: where a[j] < r the two are exchanged. Held in a register, each
// decision is a[j] = max(a[j], r) and r = min(r, a[j]), so the value left at j is the larger of
// a[j] and the smallest of r and the values between i and j: a prefix minimum. Every value between
// i and j, whether already decided or not, is at least r. The vector kernels build on that:
// - a block of later values with none below r is left as it is: one compare skips it;
// - the prefix minimum of lane k of a block at j is the minimum of r and the values at j + k - 1
//   down to j + k - (block size - 1): unaligned loads at offsets -1, -2, ... of the block (the AVX2
//   kernel loads four and takes the farther four from the block before), with no chain of
//   dependent steps within the block. The running value moves on by one minimum per block, with
//   the block's own minimum, which does not depend on r;
// - where the values descend from r (none above the one before it), every decision leaves the
//   value before in its place: the block moves up by one position and its last value becomes r.
// Each pass skips blocks while they have no value below r, streams the branch-free kernel while
// they do, and moves descending runs up; values before position i + 1 are never read, and the few
// values after the last whole block are decided one by one.
#include "sort_service/exchange_sort.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "sort_service/exchange_sort_kernels.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QUORBELIX_X86_KERNELS 1
#include <cpuid.h>
#include <immintrin.h>
#else
#define QUORBELIX_X86_KERNELS 0
#endif

namespace quorbelix {
namespace exchange_sort {
namespace {

using Kernel = void (*)(std::int32_t* values, std::int32_t count);

constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

// One decision without a branch: the slot keeps the larger value and the running value becomes the
// smaller; equal values stay where they are.
inline std::int32_t DecideOne(std::int32_t* slot, std::int32_t running) {
  const std::int32_t value = *slot;
  *slot = value < running ? running : value;
  return value < running ? value : running;
}

// Carries `running` through [next, end) one decision at a time; returns it after the last.
inline std::int32_t DecideEach(std::int32_t* next, std::int32_t* end, std::int32_t running) {
  for (; next != end; ++next) running = DecideOne(next, running);
  return running;
}

// The loop with the running value in a register. Branch-free decisions would cost a dependent
// select per value even where nothing is exchanged; this costs a misprediction where the input is
// random, as the loop does.
void SortPortable(std::int32_t* values, std::int32_t count) {
  if (count < 2) return;
  std::int32_t* const end = values + count;
  for (std::int32_t* position = values; position + 1 != end; ++position) {
    std::int32_t running = *position;
    for (std::int32_t* next = position + 1; next != end; ++next) {
      const std::int32_t value = *next;
      if (value < running) {
        *next = running;
        running = value;
      }
    }
    *position = running;
  }
}

#if QUORBELIX_X86_KERNELS

#define SSE2_KERNEL __attribute__((target("sse2")))
#define AVX2_KERNEL __attribute__((target("avx2")))

// Streaming goes on a group of this many blocks at a time, and back to skipping after a group with
// no value below the running value.
constexpr int kStreamingGroupBlocks = 4;

// How a pass treats the blocks ahead of it: skipping those with no value below the running value;
// streaming the branch-free kernel through any; or, through a descending run (no value above the
// one before it, the first not above the running value), moving every value up by one position.
enum class Mode { kSkipping, kStreaming, kDescending };

// Streaming groups in a row whose last block descends after which a pass starts moving values up.
// Random input has short descending runs; requiring two keeps it from switching in vain.
constexpr int kDescendingGroupsBeforeShifting = 2;

namespace sse2 {

constexpr std::ptrdiff_t kBlock = 4;

SSE2_KERNEL inline __m128i Load(const std::int32_t* from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

SSE2_KERNEL inline void Store(std::int32_t* to, __m128i values) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), values);
}

// SSE2 has no 32-bit signed minimum and maximum: a compare picks the lanes that change.
SSE2_KERNEL inline __m128i Min(__m128i a, __m128i b) {
  return _mm_xor_si128(a, _mm_and_si128(_mm_xor_si128(a, b), _mm_cmpgt_epi32(a, b)));
}

SSE2_KERNEL inline bool AnyBelow(__m128i running, __m128i values) {
  return _mm_movemask_epi8(_mm_cmpgt_epi32(running, values)) != 0;
}

SSE2_KERNEL inline bool Unchanged(__m128i before, __m128i after) {
  return _mm_cvtsi128_si32(before) == _mm_cvtsi128_si32(after);
}

// The running value in the lowest lane, then the block's values but the last.
SSE2_KERNEL inline __m128i RunningThenValues(__m128i running, __m128i values) {
  return _mm_castps_si128(
      _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(values, 4)), _mm_castsi128_ps(running)));
}

// Whether the block descends from the running value: no value above the one before it. Then each
// value's decision leaves the one before it in its place, and the last is the new running value.
SSE2_KERNEL inline bool Descends(__m128i running, __m128i values) {
  return _mm_movemask_epi8(_mm_cmpgt_epi32(values, RunningThenValues(running, values))) == 0;
}

// Lanes moved up by kLanes, the lowest filled with the largest value, which leaves any minimum
// unchanged.
template <int kLanes>
SSE2_KERNEL inline __m128i ShiftUp(__m128i values) {
  const __m128i largestBelow = _mm_srli_si128(_mm_set1_epi32(kLargest), 16 - 4 * kLanes);
  return _mm_or_si128(_mm_slli_si128(values, 4 * kLanes), largestBelow);
}

// A block's values and, per lane, the minimum of the earlier values that reach it in this pass.
struct Block {
  __m128i values;
  __m128i earlier;
};

// Any block but a pass's first: offsets -1 to -3 lie within the pass.
SSE2_KERNEL inline Block LoadBlock(const std::int32_t* at) {
  return {Load(at), Min(Min(Load(at - 1), Load(at - 2)), Load(at - 3))};
}

// A pass's first block, whose earlier values come from the block itself.
SSE2_KERNEL inline Block LoadFirstBlock(const std::int32_t* at) {
  const __m128i values = Load(at);
  const __m128i previous = ShiftUp<1>(values);
  const __m128i pairs = Min(previous, ShiftUp<1>(previous));
  return {values, Min(pairs, ShiftUp<2>(pairs))};
}

// Stores the block as its decisions leave it; returns the running value after it.
// One compare gives both the larger (stored) and the smaller (whose last lane is the running value
// after the block) of each value and what reaches it: fewer instructions than a separate minimum
// of the block, though the running value then waits on the block's store value.
SSE2_KERNEL inline __m128i Finish(std::int32_t* at, const Block& block, __m128i running) {
  const __m128i reaching = Min(block.earlier, running);
  const __m128i exchanged =
      _mm_and_si128(_mm_xor_si128(block.values, reaching), _mm_cmpgt_epi32(block.values, reaching));
  Store(at, _mm_xor_si128(reaching, exchanged));
  return _mm_shuffle_epi32(_mm_xor_si128(block.values, exchanged), 0xFF);
}

// One pass through the whole blocks from `next`; leaves `next` at the first value not decided.
SSE2_KERNEL std::int32_t PassThroughBlocks(std::int32_t*& next, std::int32_t* end,
                                           std::int32_t runningValue) {
  __m128i running = _mm_set1_epi32(runningValue);
  Block block = LoadFirstBlock(next);
  Mode mode = Mode::kStreaming;
  if (!AnyBelow(running, block.values)) {
    mode = Mode::kSkipping;
    next += kBlock;
  }
  for (;;) {
    if (mode == Mode::kSkipping) {
      while (end - next >= 2 * kBlock && !AnyBelow(running, Min(Load(next), Load(next + kBlock))))
        next += 2 * kBlock;
      if (end - next < kBlock) break;
      block = LoadBlock(next);
      mode = Mode::kStreaming;
    } else if (mode == Mode::kDescending) {
      // Each store ends where the next block's load begins, so nothing waits on a store.
      while (end - next >= kBlock) {
        const __m128i values = Load(next);
        if (!Descends(running, values)) break;
        Store(next, RunningThenValues(running, values));
        running = _mm_shuffle_epi32(values, 0xFF);
        next += kBlock;
      }
      if (end - next < kBlock) break;
      // Values before the block are at least the running value whichever they are, so the block's
      // own suffice, and no load waits for the store just made.
      block = LoadFirstBlock(next);
      mode = Mode::kStreaming;
    }
    // Streaming. The following block's loads overlap this block's store, so they are issued
    // before it.
    int descendingGroups = 0;
    while (mode == Mode::kStreaming) {
      const __m128i beforeGroup = running;
      __m128i beforeLast = running;
      __m128i last = block.values;
      for (int blocks = 0; blocks < kStreamingGroupBlocks; ++blocks) {
        if (end - next < 2 * kBlock) {
          running = Finish(next, block, running);
          next += kBlock;
          return _mm_cvtsi128_si32(running);
        }
        const Block following = LoadBlock(next + kBlock);
        beforeLast = running;
        last = block.values;
        running = Finish(next, block, running);
        next += kBlock;
        block = following;
      }
      descendingGroups = Descends(beforeLast, last) ? descendingGroups + 1 : 0;
      if (Unchanged(beforeGroup, running))
        mode = Mode::kSkipping;
      else if (descendingGroups == kDescendingGroupsBeforeShifting)
        mode = Mode::kDescending;
    }
  }
  return _mm_cvtsi128_si32(running);
}

SSE2_KERNEL void Sort(std::int32_t* values, std::int32_t count) {
  if (count < 2) return;
  std::int32_t* const end = values + count;
  for (std::int32_t* position = values; position + 1 != end; ++position) {
    std::int32_t* next = position + 1;
    std::int32_t running = *position;
    if (end - next >= kBlock) running = PassThroughBlocks(next, end, running);
    *position = DecideEach(next, end, running);
  }
}

}  // namespace sse2

namespace avx2 {

constexpr std::ptrdiff_t kBlock = 8;

AVX2_KERNEL inline __m256i Load(const std::int32_t* from) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
}

AVX2_KERNEL inline void Store(std::int32_t* to, __m256i values) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), values);
}

AVX2_KERNEL inline __m256i Min(__m256i a, __m256i b) {
  return _mm256_min_epi32(a, b);
}
AVX2_KERNEL inline __m256i Max(__m256i a, __m256i b) {
  return _mm256_max_epi32(a, b);
}

AVX2_KERNEL inline bool AnyBelow(__m256i running, __m256i values) {
  const __m256i below = _mm256_cmpgt_epi32(running, values);
  return !_mm256_testz_si256(below, below);
}

AVX2_KERNEL inline bool Unchanged(__m256i before, __m256i after) {
  return _mm_cvtsi128_si32(_mm256_castsi256_si128(before)) ==
         _mm_cvtsi128_si32(_mm256_castsi256_si128(after));
}

// The running value in the lowest lane, then the block's values but the last.
AVX2_KERNEL inline __m256i RunningThenValues(__m256i running, __m256i values) {
  const __m256i shifted =
      _mm256_permutevar8x32_epi32(values, _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6));
  return _mm256_blend_epi32(shifted, running, 0x01);
}

AVX2_KERNEL inline bool Descends(__m256i running, __m256i values) {
  const __m256i above = _mm256_cmpgt_epi32(values, RunningThenValues(running, values));
  return _mm256_testz_si256(above, above);
}

// Lanes moved up by kLanes, the lowest filled with the largest value, which leaves any minimum
// unchanged.
template <int kLanes>
AVX2_KERNEL inline __m256i ShiftUp(__m256i values) {
  const __m256i sources = _mm256_max_epi32(
      _mm256_sub_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(kLanes)),
      _mm256_setzero_si256());
  return _mm256_blend_epi32(_mm256_permutevar8x32_epi32(values, sources),
                            _mm256_set1_epi32(kLargest), (1 << kLanes) - 1);
}

// The minimum of the four values before each lane of the block at `at`.
AVX2_KERNEL inline __m256i MinimumOfFourBefore(const std::int32_t* at) {
  return Min(Min(Load(at - 1), Load(at - 2)), Min(Load(at - 3), Load(at - 4)));
}

// A block's values; per lane the minimum of the four values before it (valid in the upper four
// lanes at least), which the following block takes over; and the minimum of the earlier values
// that reach each lane in this pass.
struct Block {
  __m256i values;
  __m256i fourBefore;
  __m256i earlier;
};

// The block after `previous`: its lower lanes' four farther values are the upper lanes' nearer ones
// of the block before.
AVX2_KERNEL inline Block FollowingBlock(const std::int32_t* at, const Block& previous) {
  const __m256i fourBefore = MinimumOfFourBefore(at);
  const __m256i eightBefore =
      Min(fourBefore, _mm256_permute2x128_si256(previous.fourBefore, fourBefore, 0x21));
  return {Load(at), fourBefore, eightBefore};
}

// A block with none before it at hand: offsets -1 to -8 lie within the pass.
AVX2_KERNEL inline Block LoadBlock(const std::int32_t* at) {
  const __m256i fourBefore = MinimumOfFourBefore(at);
  return {Load(at), fourBefore, Min(fourBefore, MinimumOfFourBefore(at - 4))};
}

// A pass's first block, whose earlier values come from the block itself.
AVX2_KERNEL inline Block LoadFirstBlock(const std::int32_t* at) {
  const __m256i values = Load(at);
  const __m256i previous = ShiftUp<1>(values);
  const __m256i pairs = Min(previous, ShiftUp<1>(previous));
  const __m256i fourBefore = Min(pairs, ShiftUp<2>(pairs));
  return {values, fourBefore, Min(fourBefore, ShiftUp<4>(fourBefore))};
}

AVX2_KERNEL inline __m256i Finish(std::int32_t* at, const Block& block, __m256i running) {
  Store(at, Max(block.values, Min(block.earlier, running)));
  const __m256i blockMinimum =
      _mm256_permutevar8x32_epi32(Min(block.values, block.earlier), _mm256_set1_epi32(7));
  return Min(running, blockMinimum);
}

AVX2_KERNEL std::int32_t PassThroughBlocks(std::int32_t*& next, std::int32_t* end,
                                           std::int32_t runningValue) {
  __m256i running = _mm256_set1_epi32(runningValue);
  Block block = LoadFirstBlock(next);
  Mode mode = Mode::kStreaming;
  if (!AnyBelow(running, block.values)) {
    mode = Mode::kSkipping;
    next += kBlock;
  }
  for (;;) {
    if (mode == Mode::kSkipping) {
      while (end - next >= 2 * kBlock && !AnyBelow(running, Min(Load(next), Load(next + kBlock))))
        next += 2 * kBlock;
      if (end - next < kBlock) break;
      block = LoadBlock(next);
      mode = Mode::kStreaming;
    } else if (mode == Mode::kDescending) {
      while (end - next >= kBlock) {
        const __m256i values = Load(next);
        if (!Descends(running, values)) break;
        Store(next, RunningThenValues(running, values));
        running = _mm256_permutevar8x32_epi32(values, _mm256_set1_epi32(7));
        next += kBlock;
      }
      if (end - next < kBlock) break;
      block = LoadFirstBlock(next);
      mode = Mode::kStreaming;
    }
    int descendingGroups = 0;
    while (mode == Mode::kStreaming) {
      const __m256i beforeGroup = running;
      __m256i beforeLast = running;
      __m256i last = block.values;
      for (int blocks = 0; blocks < kStreamingGroupBlocks; ++blocks) {
        if (end - next < 2 * kBlock) {
          running = Finish(next, block, running);
          next += kBlock;
          return _mm_cvtsi128_si32(_mm256_castsi256_si128(running));
        }
        const Block following = FollowingBlock(next + kBlock, block);
        beforeLast = running;
        last = block.values;
        running = Finish(next, block, running);
        next += kBlock;
        block = following;
      }
      descendingGroups = Descends(beforeLast, last) ? descendingGroups + 1 : 0;
      if (Unchanged(beforeGroup, running))
        mode = Mode::kSkipping;
      else if (descendingGroups == kDescendingGroupsBeforeShifting)
        mode = Mode::kDescending;
    }
  }
  return _mm_cvtsi128_si32(_mm256_castsi256_si128(running));
}

AVX2_KERNEL void Sort(std::int32_t* values, std::int32_t count) {
  if (count < 2) return;
  std::int32_t* const end = values + count;
  for (std::int32_t* position = values; position + 1 != end; ++position) {
    std::int32_t* next = position + 1;
    std::int32_t running = *position;
    if (end - next >= kBlock) running = PassThroughBlocks(next, end, running);
    *position = DecideEach(next, end, running);
  }
}

}  // namespace avx2

// The operating system must save the AVX registers too, or their upper halves are lost on a switch.
__attribute__((target("xsave"))) bool SystemSavesAvxState() {
  constexpr unsigned long long kSseAndAvxState = 0x6;
  return (_xgetbv(0) & kSseAndAvxState) == kSseAndAvxState;
}

bool ProcessorHas(InstructionSet instructionSet) {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  switch (instructionSet) {
    case InstructionSet::kPortable:
      return true;
    case InstructionSet::kSse2:
      return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & bit_SSE2) != 0;
    case InstructionSet::kAvx2:
      if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
      if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0 || !SystemSavesAvxState()) return false;
      return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_AVX2) != 0;
  }
  return false;
}

#else

bool ProcessorHas(InstructionSet instructionSet) {
  return instructionSet == InstructionSet::kPortable;
}

#endif

Kernel KernelFor(InstructionSet instructionSet) {
  switch (instructionSet) {
#if QUORBELIX_X86_KERNELS
    case InstructionSet::kSse2:
      return sse2::Sort;
    case InstructionSet::kAvx2:
      return avx2::Sort;
#endif
    default:
      return SortPortable;
  }
}

void ChooseAndSort(std::int32_t* values, std::int32_t count);

// The kernel ExchangeSort calls: first a stand-in that chooses and installs the real one. Threads
// that race on the first call choose the same kernel, so no lock is needed.
std::atomic<Kernel> chosenKernel{ChooseAndSort};

void ChooseAndSort(std::int32_t* values, std::int32_t count) {
  const Kernel kernel = KernelFor(ChosenInstructionSet());
  chosenKernel.store(kernel, std::memory_order_relaxed);
  kernel(values, count);
}

}  // namespace

const char* InstructionSetName(InstructionSet instructionSet) {
  switch (instructionSet) {
    case InstructionSet::kPortable:
      return "portable";
    case InstructionSet::kSse2:
      return "sse2";
    case InstructionSet::kAvx2:
      return "avx2";
  }
  return "unknown";
}

bool CanRun(InstructionSet instructionSet) {
  // Asking the processor is slow (under a hypervisor each question traps), so it is asked once;
  // threads that race on the first question store the same answers.
  constexpr unsigned kAsked = 1;
  static std::atomic<unsigned> answers{0};
  unsigned known = answers.load(std::memory_order_relaxed);
  if (known == 0) {
    known = kAsked;
    for (InstructionSet each : kInstructionSets)
      if (ProcessorHas(each)) known |= 2u << static_cast<unsigned>(each);
    answers.store(known, std::memory_order_relaxed);
  }
  return (known & (2u << static_cast<unsigned>(instructionSet))) != 0;
}

InstructionSet ChosenInstructionSet() {
  InstructionSet widest = InstructionSet::kPortable;
  for (InstructionSet instructionSet : kInstructionSets)
    if (CanRun(instructionSet)) widest = instructionSet;
  return widest;
}

bool SortWith(InstructionSet instructionSet, std::int32_t* values, std::int32_t count) {
  if (!CanRun(instructionSet)) return false;
  KernelFor(instructionSet)(values, count);
  return true;
}

}  // namespace exchange_sort

void ExchangeSort(std::int32_t* values, std::int32_t count) {
  exchange_sort::chosenKernel.load(std::memory_order_relaxed)(values, count);
}

}  // namespace quorbelix
