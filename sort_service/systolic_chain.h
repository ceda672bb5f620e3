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
// passed on from lane 0 leaves the chain finished, and goes straight to its place D positions
// behind the value entering, in place (D, the chain's depth in steps: K, or more as below). A step
// is 2G minimum and maximum instructions, one one-lane alignment (the input value arrives
// broadcast as it is loaded) and one 32-bit store for K decisions; the chain needs 2G + 1
// registers and nothing is queued between steps, so the only ring of latencies is the one around
// the registers: G maximums and the alignment every G steps.
//
// Where the alignment crosses 128-bit lanes, the crossing is the slow part of it, and it need not
// be on that ring (Crossing::kAStepAhead): the lanes that cross from one 128-bit quarter into the
// one below (the top lane of each quarter of register 0, and the value entering) take what
// register G - 1 passed on one step earlier, moved across by the step before, so that only an
// in-lane alignment stays on the ring. Each crossing and the entering value then wait one step
// more: the stages below each crossing run a step later, D is K + L / 4, and each stage still
// sees the values in the loop's order, so every decision and the array stay the loop's own. The
// chain holds one register more, 2G + 2.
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
//   CrossAhead(a, b), ShiftInCrossed(crossed, a)   for a kernel whose alignment crosses 128-bit
//                           lanes and has a chain with the crossing ahead:
//                           ShiftInCrossed(CrossAhead(a', b), a) is ShiftIn(a, b) but that the
//                           top lane of each 128-bit quarter comes from a' (the top quarter's
//                           from b), in kShiftOperations instructions as ShiftIn
//   kEndsWrittenOut         whether Sweep writes out the fill's and the drain's K steps rather than
//                           looping over them
//   kPlacesByIndex          whether the running values go to their places by lane permutes at the
//                           end of a sweep, rather than one by one through the stack; then also
//   LoadIndex(from), PlaceLanes<kLaneMask>(into, index, from)   `into` with each lane i in
//                           kLaneMask replaced by from's lane index[i]
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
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

// Where a chain's alignment crosses 128-bit lanes: on the ring around its registers, or made a
// step ahead (above).
enum class Crossing { kOnTheRing, kAStepAhead };

// The registers of a chain of kRegisters registers between two steps.
template <class Lanes, std::size_t kRegisters>
struct ChainRegisters {
  typename Lanes::Vector running[kRegisters];
  typename Lanes::Vector passedOn[kRegisters];  // what each register passed on at the last step
  typename Lanes::Vector crossed;  // Crossing::kAStepAhead: CrossAhead at the last step
};

// A chain's depth: the steps from a value's entering to its leaving.
template <class Lanes, std::size_t kRegisters, Crossing kCrossing>
inline constexpr std::size_t kDepth = Lanes::kLanes* kRegisters +
                                      (kCrossing == Crossing::kAStepAhead ? Lanes::kLanes / 4 : 0);

// One stage's decision: it keeps the smaller value and passes on the larger.
template <class Lanes>
QUORBELIX_KERNEL_INLINE void Decide(typename Lanes::Vector& running,
                                    typename Lanes::Vector& passedOn,
                                    typename Lanes::Vector value) {
  passedOn = Lanes::Max(running, value);
  running = Lanes::Min(running, value);
}

// What enters a step, made where the step's order puts it: the value at `from`, or the largest
// value.
template <class Lanes>
struct EnterFrom {
  const std::int32_t* from;
  QUORBELIX_KERNEL_INLINE typename Lanes::Vector operator()() const { return Lanes::Enter(from); }
};
template <class Lanes>
struct EnterLargest {
  QUORBELIX_KERNEL_INLINE typename Lanes::Vector operator()() const { return Lanes::Largest(); }
};

// Each register's decision, the highest first, so that each takes what the one below passed on at
// the step before; register 0 takes `entering`.
template <class Lanes, std::size_t kRegisters, std::size_t... kFromTop>
QUORBELIX_KERNEL_INLINE void DecideAll(ChainRegisters<Lanes, kRegisters>& chain,
                                       typename Lanes::Vector entering,
                                       std::index_sequence<kFromTop...>) {
  (Decide<Lanes>(chain.running[kRegisters - 1 - kFromTop],
                 chain.passedOn[kRegisters - 1 - kFromTop],
                 chain.passedOn[kRegisters - 2 - kFromTop]),
   ...);
  Decide<Lanes>(chain.running[0], chain.passedOn[0], entering);
}

// One step with the alignment on the ring: `value` enters, and what leaves goes to *leavingTo when
// kWrites.
template <bool kWrites, class Lanes, std::size_t kRegisters>
QUORBELIX_KERNEL_INLINE void StepOnTheRing(ChainRegisters<Lanes, kRegisters>& chain,
                                           typename Lanes::Vector value,
                                           [[maybe_unused]] std::int32_t* leavingTo) {
  const typename Lanes::Vector last = chain.passedOn[kRegisters - 1];
  if constexpr (kWrites) Lanes::StoreLowest(leavingTo, last);
  DecideAll(chain, Lanes::ShiftIn(last, value), std::make_index_sequence<kRegisters - 1>());
}

// One step with the crossing ahead, in the order measured fastest (the fifth pass in
// docs/performance.md): the in-lane alignment on the ring first, the decisions, then the value
// entering (what `enter()` gives, loaded only here) and the crossing for the next step, and the
// store of what leaves last. What register G - 1 passed on stays live beside its new value to the
// end (StepsOver).
template <bool kWrites, class Lanes, std::size_t kRegisters, class Enter>
QUORBELIX_KERNEL_INLINE void StepCrossingAhead(ChainRegisters<Lanes, kRegisters>& chain,
                                               Enter enter,
                                               [[maybe_unused]] std::int32_t* leavingTo) {
  const typename Lanes::Vector last = chain.passedOn[kRegisters - 1];
  DecideAll(chain, Lanes::ShiftInCrossed(chain.crossed, last),
            std::make_index_sequence<kRegisters - 1>());
  chain.crossed = Lanes::CrossAhead(last, enter());
  if constexpr (kWrites) Lanes::StoreLowest(leavingTo, last);
}

// One step: the value `enter()` gives (Enter, or the largest value) enters, and what leaves goes
// to *leavingTo when kWrites.
template <bool kWrites, Crossing kCrossing, class Lanes, std::size_t kRegisters, class Enter>
QUORBELIX_KERNEL_INLINE void Step(ChainRegisters<Lanes, kRegisters>& chain, Enter enter,
                                  std::int32_t* leavingTo) {
  if constexpr (kCrossing == Crossing::kAStepAhead)
    StepCrossingAhead<kWrites>(chain, enter, leavingTo);
  else
    StepOnTheRing<kWrites>(chain, enter(), leavingTo);
}

// Every register indexed by a constant, here and in the steps, so that the chain lives in
// processor registers and never in memory.
template <class Lanes, std::size_t kRegisters, std::size_t... kRegister>
QUORBELIX_KERNEL_INLINE void Fill(ChainRegisters<Lanes, kRegisters>& chain,
                                  std::index_sequence<kRegister...>) {
  ((chain.running[kRegister] = chain.passedOn[kRegister] = Lanes::Largest()), ...);
  chain.crossed = Lanes::Largest();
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
  (Step<false, Crossing::kOnTheRing>(chain, EnterFrom<Lanes>{from + kStep}, nullptr), ...);
}

// The drain's K steps written out: step s enters the largest value and writes what leaves to
// leavingTo[s].
template <class Lanes, std::size_t kRegisters, std::size_t... kStep>
QUORBELIX_KERNEL_INLINE void DrainWrittenOut(ChainRegisters<Lanes, kRegisters>& chain,
                                             std::int32_t* leavingTo,
                                             std::index_sequence<kStep...>) {
  (Step<true, Crossing::kOnTheRing>(chain, EnterLargest<Lanes>{}, leavingTo + kStep), ...);
}

// The largest value in memory, for the steps past the end of a chain with its crossing ahead:
// there the value entering feeds only the crossing, off the ring, and held in a register through
// the loop it would take one more than the 32-bit build has.
inline constexpr std::int32_t kLargestValue = std::numeric_limits<std::int32_t>::max();

// The value entering past the end: from a register on the ring; with the crossing ahead, loaded
// at every step, through a pointer the optimiser cannot follow.
template <class Lanes, Crossing kCrossing>
QUORBELIX_KERNEL_INLINE auto PastTheEnd() {
  if constexpr (kCrossing == Crossing::kAStepAhead)
    return EnterFrom<Lanes>{QUORBELIX_UNKNOWN_TO_THE_OPTIMISER(&kLargestValue)};
  else
    return EnterLargest<Lanes>{};
}

// What a loop of steps (StepsOver) enters and where it writes what leaves, by the position p it
// is at: the value at p, or the largest value past the end; nothing, or position p - kBehind.
template <class Lanes>
struct EnterEach {
  QUORBELIX_KERNEL_INLINE EnterFrom<Lanes> operator()(std::int32_t* at) const { return {at}; }
};
template <class Lanes, Crossing kCrossing>
struct EnterPastTheEnd {
  QUORBELIX_KERNEL_INLINE auto operator()(std::int32_t*) const {
    return PastTheEnd<Lanes, kCrossing>();
  }
};
struct LeaveNothing {
  QUORBELIX_KERNEL_INLINE std::int32_t* operator()(std::int32_t*) const { return nullptr; }
};
template <std::size_t kBehind>
struct LeaveBehind {
  QUORBELIX_KERNEL_INLINE std::int32_t* operator()(std::int32_t* at) const { return at - kBehind; }
};

// The steps at positions p from `at` to `to`, in a loop that moves `at` along: step p enters what
// enterAt(p) gives and, when kWrites, writes what leaves to leaveAt(p). A chain with its crossing
// ahead makes two steps a turn: its step keeps what register G - 1 passed on beside the value
// replacing it to the end (StepCrossingAhead), so that two registers take turns holding it, which
// a loop of one step could give only by a register copy at every step.
template <bool kWrites, Crossing kCrossing, class Lanes, std::size_t kRegisters, class EnterAt,
          class LeaveAt>
QUORBELIX_KERNEL_INLINE void StepsOver(ChainRegisters<Lanes, kRegisters>& chain, std::int32_t*& at,
                                       std::int32_t* const to, EnterAt enterAt, LeaveAt leaveAt) {
  if constexpr (kCrossing == Crossing::kAStepAhead) {
    for (; to - at >= 2; at += 2) {
      Step<kWrites, kCrossing>(chain, enterAt(at), leaveAt(at));
      Step<kWrites, kCrossing>(chain, enterAt(at + 1), leaveAt(at + 1));
    }
  }
  for (; at != to; ++at) Step<kWrites, kCrossing>(chain, enterAt(at), leaveAt(at));
}

// Passes 0 ... K - 1 (K = L * kRegisters) of the exchange sort of first[0, length), in one walk;
// `length` is at least K. Step s enters the value of position s (the largest value once past the
// end) and writes what leaves to position s - D (D = kDepth, at least K): the first D steps write
// nothing, and the first K values written are still the largest value, on positions 0 ... K - 1,
// which the running values take at the end. Fill, walk and drain are one step in a loop each (two
// with the crossing ahead, StepsOver), so the code stays small; where the values are fewer than D,
// the steps between the last value's entering and the first one's leaving write what leaves, the
// largest value too, to position 0. The 128-bit kernels write out their fill and drain
// (kEndsWrittenOut), whose loops' branches and pointer steps cost a short sort more there. Every
// position reached lies within the values: no index is formed beyond `length`.
template <class Lanes, std::size_t kRegisters, Crossing kCrossing>
QUORBELIX_NOINLINE QUORBELIX_KERNEL_TARGET void Sweep(std::int32_t* first, std::size_t length) {
  constexpr std::size_t kStages = Lanes::kLanes * kRegisters;
  constexpr std::size_t kSteps = kDepth<Lanes, kRegisters, kCrossing>;
  static_assert(kCrossing == Crossing::kOnTheRing || Lanes::kLanes > 4,
                "a 128-bit alignment crosses no lanes");
  ChainRegisters<Lanes, kRegisters> chain;
  Fill(chain, std::make_index_sequence<kRegisters>());
  std::int32_t* const end = first + length;
  std::int32_t* read = first;
  if constexpr (Lanes::kEndsWrittenOut) {
    static_assert(kSteps == kStages, "the written-out ends are those of a chain K steps deep");
    FillWrittenOut(chain, first, std::make_index_sequence<kStages>());
    read += kStages;
  } else {
    const std::size_t filling = kSteps > kStages && length < kSteps ? length : kSteps;
    StepsOver<false, kCrossing>(chain, read, first + filling, EnterEach<Lanes>{}, LeaveNothing{});
  }
  StepsOver<true, kCrossing>(chain, read, end, EnterEach<Lanes>{}, LeaveBehind<kSteps>{});
  if constexpr (kSteps > kStages) {
    // A step that writes: without a store in the loop, GCC loads the largest value once before
    // it, and has no register to keep it in.
    for (std::size_t step = length; step < kSteps; ++step)
      Step<true, kCrossing>(chain, PastTheEnd<Lanes, kCrossing>(), first);
  }
  if constexpr (Lanes::kEndsWrittenOut) {
    DrainWrittenOut(chain, end - kStages, std::make_index_sequence<kStages>());
  } else {
    // A drain whose steps the compiler cannot count: knowing them, GCC stores running values to
    // the stack on every step, for the code after the loop.
    std::int32_t* write = QUORBELIX_UNKNOWN_TO_THE_OPTIMISER(
        kSteps > kStages && length < kSteps ? first : end - kSteps);
    StepsOver<true, kCrossing>(chain, write, end, EnterPastTheEnd<Lanes, kCrossing>{},
                               LeaveBehind<0>{});
  }
  StoreRunning(first, kStages, chain, std::make_index_sequence<kRegisters>());
}

// A chain of kRegistersOfTier registers, used while at least kMinimumLengthOfTier values remain,
// its alignment's crossing where it measured fastest.
template <std::size_t kRegistersOfTier, std::size_t kMinimumLengthOfTier,
          Crossing kCrossingOfTier = Crossing::kOnTheRing>
struct Tier {
  static constexpr std::size_t kRegisters = kRegistersOfTier;
  static constexpr std::size_t kMinimumLength = kMinimumLengthOfTier;
  static constexpr Crossing kCrossing = kCrossingOfTier;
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
//   kShiftOperations        those of ShiftIn, or of CrossAhead and ShiftInCrossed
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
  Sweep<Lanes, OneTier::kRegisters, OneTier::kCrossing>(first, length);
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
