// The exchange sort as a systolic chain: many consecutive passes carried through one walk over the
// values, in vector registers. Written once over lane traits; each kernel file instantiates it for
// its instruction set.
//
// Pass i holds a running value r and turns the stream of later values into the stream it leaves:
// for each value x it keeps min(r, x) and passes on max(r, x), which is the pair that exchanging
// exactly when x < r leaves (with equal values both give the same pair). Pass i + 1 reads exactly
// the stream pass i leaves, from one position later, so K passes are K stages of a chain and one
// walk carries them all: each value meets every stage in the order the loop shows it to them, so
// every decision and the final array are the loop's own, and the running values at the end are the
// final values of positions i ... i + K - 1. Every running value starts at the largest value, which
// the first real value replaces, equal or not; values past the end read as the largest value and
// change nothing.
//
// Laid out in G registers of L lanes (K = L * G stages), stage k sits in register k mod G, lane
// L - 1 - k / G. At every step each stage takes the value its predecessor passed on at the step
// before: register g > 0 the one in the same lane of register g - 1; register 0 those of register
// G - 1 moved down one lane, the next input value entering its top lane. What register G - 1
// passed on from lane 0 leaves the chain finished, and goes straight to its place K positions
// behind the value entering, in place. A step is 2G minimum and maximum instructions, one
// one-lane alignment (the input value arrives broadcast as it is loaded) and one 32-bit store for
// K decisions; the chain needs 2G + 1 registers and nothing is queued between steps, so the only
// ring of latencies is the one around the registers.
//
// A kernel file defines QUORBELIX_KERNEL_TARGET, its instruction set's marker from
// kernel_target.h, before including this header, and its lane traits in an unnamed namespace, so
// that each instruction set's instances stay in its own file:
//   Vector, kLanes          the register type and its number of 32-bit lanes
//   Store(to, vector), Largest()   (Largest: every lane the largest 32-bit value)
//   Enter(from)             *from in the lane ShiftIn takes from its second operand (a broadcast
//                           load, or a load into lane 0)
//   StoreLowest(to, vector) lane 0 to *to
//   Min(a, b), Max(a, b)    lane by lane, signed
//   kOperationsPerRegister, kShiftOperations   for ShapeOf below
//   ShiftIn(a, b)           a's lanes 1 ... L - 1 in lanes 0 ... L - 2, and Enter's lane of b in
//                           lane L - 1
//   kEndsWrittenOut         whether Sweep writes out the fill's and the drain's K steps rather than
//                           looping over them
//   kPlacesByIndex          whether the running values go to their places by lane permutes at the
//                           end of a sweep, rather than one by one through the stack; then also
//   LoadIndex(from), PlaceLanes<kLaneMask>(into, index, from)   `into` with each lane i in
//                           kLaneMask replaced by from's lane index[i]
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "sort_service/kernel_target.h"
#include "sort_service/kernels.h"

#ifndef QUORBELIX_KERNEL_TARGET
#error "define QUORBELIX_KERNEL_TARGET before including sort_service/systolic_chain.h"
#endif
#ifndef QUORBELIX_KERNEL_INLINE
#define QUORBELIX_KERNEL_INLINE QUORBELIX_ALWAYS_INLINE QUORBELIX_KERNEL_TARGET
#endif

namespace quorbelix::exchange_sort {

// The registers of a chain of kRegisters registers between two steps.
template <class Lanes, std::size_t kRegisters>
struct ChainRegisters {
  typename Lanes::Vector running[kRegisters];
  typename Lanes::Vector passedOn[kRegisters];  // what each register passed on at the last step
};

// One stage's decision: it keeps the smaller value and passes on the larger.
template <class Lanes>
QUORBELIX_KERNEL_INLINE void Decide(typename Lanes::Vector& running,
                                    typename Lanes::Vector& passedOn,
                                    typename Lanes::Vector value) {
  passedOn = Lanes::Max(running, value);
  running = Lanes::Min(running, value);
}

// One step: `value` (from Enter, or the largest value) enters, and what leaves goes to *leavingTo
// when kWrites. The highest register first, so that each takes what the one below passed on at
// the step before.
template <bool kWrites, class Lanes, std::size_t kRegisters, std::size_t... kFromTop>
QUORBELIX_KERNEL_INLINE void Step(ChainRegisters<Lanes, kRegisters>& chain,
                                  typename Lanes::Vector value,
                                  [[maybe_unused]] std::int32_t* leavingTo,
                                  std::index_sequence<kFromTop...>) {
  const typename Lanes::Vector last = chain.passedOn[kRegisters - 1];
  if constexpr (kWrites) Lanes::StoreLowest(leavingTo, last);
  const typename Lanes::Vector entering = Lanes::ShiftIn(last, value);
  (Decide<Lanes>(chain.running[kRegisters - 1 - kFromTop],
                 chain.passedOn[kRegisters - 1 - kFromTop],
                 chain.passedOn[kRegisters - 2 - kFromTop]),
   ...);
  Decide<Lanes>(chain.running[0], chain.passedOn[0], entering);
}

template <bool kWrites, class Lanes, std::size_t kRegisters>
QUORBELIX_KERNEL_INLINE void Step(ChainRegisters<Lanes, kRegisters>& chain,
                                  typename Lanes::Vector value, std::int32_t* leavingTo) {
  Step<kWrites>(chain, value, leavingTo, std::make_index_sequence<kRegisters - 1>());
}

// Every register indexed by a constant, here and in the steps, so that the chain lives in
// processor registers and never in memory.
template <class Lanes, std::size_t kRegisters, std::size_t... kRegister>
QUORBELIX_KERNEL_INLINE void Fill(ChainRegisters<Lanes, kRegisters>& chain,
                                  std::index_sequence<kRegister...>) {
  ((chain.running[kRegister] = chain.passedOn[kRegister] = Lanes::Largest()), ...);
}

// Stage k's running value, the final value of position k, in lane L - 1 - k / G of register k % G.
template <class Lanes, std::size_t kRegisters>
QUORBELIX_KERNEL_INLINE void StoreRunningOf(std::size_t reg, typename Lanes::Vector running,
                                            std::int32_t* first, std::size_t count) {
  std::int32_t lanes[Lanes::kLanes];
  Lanes::Store(lanes, running);
  for (std::size_t stage = reg, lane = Lanes::kLanes; stage < count && lane > 0;
       stage += kRegisters)
    first[stage] = lanes[--lane];
}

// Where each running value goes, for a kernel that places them by index: the K positions are G
// vectors of L, and position p = L * out + i comes from lane L - 1 - p / G of register p % G.
template <std::size_t kLanes, std::size_t kRegisters>
struct RunningPlaces {
  std::int32_t laneOf[kRegisters][kLanes];          // [out][i]
  std::uint32_t lanesFrom[kRegisters][kRegisters];  // [out][register]: the lanes i it gives out
  constexpr RunningPlaces() : laneOf{}, lanesFrom{} {
    for (std::size_t out = 0; out < kRegisters; ++out)
      for (std::size_t lane = 0; lane < kLanes; ++lane) {
        const std::size_t position = kLanes * out + lane;
        laneOf[out][lane] = static_cast<std::int32_t>(kLanes - 1 - position / kRegisters);
        lanesFrom[out][position % kRegisters] |= 1u << lane;
      }
  }
};
template <std::size_t kLanes, std::size_t kRegisters>
inline constexpr RunningPlaces<kLanes, kRegisters> kRunningPlaces{};

template <class Lanes, std::size_t kRegisters, std::size_t kOut, std::size_t... kRegister>
QUORBELIX_KERNEL_INLINE void StorePlaced(std::int32_t* first,
                                         const ChainRegisters<Lanes, kRegisters>& chain,
                                         std::index_sequence<kRegister...>) {
  constexpr const RunningPlaces<Lanes::kLanes, kRegisters>& kPlaces =
      kRunningPlaces<Lanes::kLanes, kRegisters>;
  const typename Lanes::Vector index = Lanes::LoadIndex(kPlaces.laneOf[kOut]);
  typename Lanes::Vector out = chain.running[0];
  ((out = Lanes::template PlaceLanes<kPlaces.lanesFrom[kOut][kRegister]>(out, index,
                                                                         chain.running[kRegister])),
   ...);
  Lanes::Store(first + Lanes::kLanes * kOut, out);
}

template <class Lanes, std::size_t kRegisters, std::size_t... kRegister>
QUORBELIX_KERNEL_INLINE void StoreRunning(std::int32_t* first, std::size_t count,
                                          const ChainRegisters<Lanes, kRegisters>& chain,
                                          std::index_sequence<kRegister...> registers) {
  if constexpr (Lanes::kPlacesByIndex) {
    (StorePlaced<Lanes, kRegisters, kRegister>(first, chain, registers), ...);
  } else {
    (StoreRunningOf<Lanes, kRegisters>(kRegister, chain.running[kRegister], first, count), ...);
  }
}

// The fill's K steps written out: step s enters from[s] and writes nothing.
template <class Lanes, std::size_t kRegisters, std::size_t... kStep>
QUORBELIX_KERNEL_INLINE void FillWrittenOut(ChainRegisters<Lanes, kRegisters>& chain,
                                            const std::int32_t* from,
                                            std::index_sequence<kStep...>) {
  (Step<false>(chain, Lanes::Enter(from + kStep), nullptr), ...);
}

// The drain's K steps written out: step s enters the largest value and writes what leaves to
// leavingTo[s].
template <class Lanes, std::size_t kRegisters, std::size_t... kStep>
QUORBELIX_KERNEL_INLINE void DrainWrittenOut(ChainRegisters<Lanes, kRegisters>& chain,
                                             std::int32_t* leavingTo,
                                             std::index_sequence<kStep...>) {
  (Step<true>(chain, Lanes::Largest(), leavingTo + kStep), ...);
}

// Passes 0 ... K - 1 (K = L * kRegisters) of the exchange sort of first[0, length), in one walk;
// `length` is at least K. Step s enters the value of position s (the largest value once past the
// end) and writes what leaves to position s - K: the fill writes nothing, and the first K values
// written are still the largest value, on positions 0 ... K - 1, which the running values take at
// the end. Fill, walk and drain are one step in a loop each, so the code stays small; the 128-bit
// kernels write out their fill and drain (kEndsWrittenOut), whose loops' branches and pointer
// steps cost a short sort more there. Every position reached lies within the values: no index is
// formed beyond `length`.
template <class Lanes, std::size_t kRegisters>
QUORBELIX_NOINLINE QUORBELIX_KERNEL_TARGET void Sweep(std::int32_t* first, std::size_t length) {
  constexpr std::size_t kStages = Lanes::kLanes * kRegisters;
  ChainRegisters<Lanes, kRegisters> chain;
  Fill(chain, std::make_index_sequence<kRegisters>());
  std::int32_t* const end = first + length;
  std::int32_t* read = first;
  if constexpr (Lanes::kEndsWrittenOut) {
    FillWrittenOut(chain, first, std::make_index_sequence<kStages>());
    read += kStages;
  } else {
    for (std::int32_t* const filled = first + kStages; read != filled; ++read)
      Step<false>(chain, Lanes::Enter(read), nullptr);
  }
  for (; read != end; ++read) Step<true>(chain, Lanes::Enter(read), read - kStages);
  if constexpr (Lanes::kEndsWrittenOut) {
    DrainWrittenOut(chain, end - kStages, std::make_index_sequence<kStages>());
  } else {
    // A drain whose K steps the compiler cannot count: knowing them, GCC stores running values
    // to the stack on every step, for the code after the loop.
    std::int32_t* write = QUORBELIX_UNKNOWN_TO_THE_OPTIMISER(end - kStages);
    for (; write != end; ++write) Step<true>(chain, Lanes::Largest(), write);
  }
  StoreRunning(first, kStages, chain, std::make_index_sequence<kRegisters>());
}

// A chain of kRegistersOfTier registers, used while at least kMinimumLengthOfTier values remain.
template <std::size_t kRegistersOfTier, std::size_t kMinimumLengthOfTier>
struct Tier {
  static constexpr std::size_t kRegisters = kRegistersOfTier;
  static constexpr std::size_t kMinimumLength = kMinimumLengthOfTier;
};

// A kernel's chains, longest first.
template <class... TiersLongestFirst>
struct Tiers {};

template <class Longest, class... Shorter>
constexpr std::size_t LongestRegisters(Tiers<Longest, Shorter...>) {
  return Longest::kRegisters;
}

// From the lane traits' operation counts:
//   kOperationsPerRegister  the vector instructions of one register's decision (0: not a vector)
//   kShiftOperations        those of ShiftIn
// The shape of a kernel's longest chain.
template <class Lanes, class KernelTiers>
constexpr ChainShape LongestShapeOf() {
  constexpr std::size_t kRegisters = LongestRegisters(KernelTiers());
  return {kRegisters, Lanes::kLanes,
          Lanes::kOperationsPerRegister * kRegisters + Lanes::kShiftOperations};
}

template <class Lanes, class OneTier>
QUORBELIX_KERNEL_INLINE bool SweepIfLongEnough(std::int32_t* first, std::size_t length,
                                               std::size_t* stages) {
  static_assert(OneTier::kMinimumLength >= Lanes::kLanes * OneTier::kRegisters,
                "a sweep never starts past the last value");
  if (length < OneTier::kMinimumLength) return false;
  Sweep<Lanes, OneTier::kRegisters>(first, length);
  *stages = Lanes::kLanes * OneTier::kRegisters;
  return true;
}

// Sweeps of the longest chain the values still to sort are long enough for (tiers longest first)
// while any is; returns how many positions hold their final values, which the caller finishes
// with a narrower kernel or the register loop.
template <class Lanes, class... OneTier>
QUORBELIX_KERNEL_INLINE std::size_t SweepWhileLongEnough(std::int32_t* values, std::size_t count,
                                                         Tiers<OneTier...>) {
  std::size_t done = 0;  // positions before this one hold their final values
  for (;;) {
    std::size_t stages = 0;
    if (!(SweepIfLongEnough<Lanes, OneTier>(values + done, count - done, &stages) || ...))
      return done;
    done += stages;
  }
}

// The whole sort on `count` values: the sweeps, then the register loop for the last few.
template <class Lanes, class KernelTiers>
QUORBELIX_KERNEL_INLINE void SortBySweeps(std::int32_t* values, std::int32_t count) {
  if (count < 2) return;
  const std::size_t all = static_cast<std::size_t>(count);
  const std::size_t done = SweepWhileLongEnough<Lanes>(values, all, KernelTiers());
  SortByRegisterLoop(values + done, all - done);
}

}  // namespace quorbelix::exchange_sort
