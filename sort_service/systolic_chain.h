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
// G - 1 moved down one lane, the next input value entering its top lane. What register G - 1 passes
// on from lane 0 is finished and moves into the top of the queue the input values leave, so after
// L steps the queue holds L finished values, stored K positions behind the block just read, in
// place. A step is 2G minimum and maximum instructions and two one-lane moves for K decisions; the
// chain needs 2G + 2 registers.
//
// A kernel file defines QUORBELIX_KERNEL_TARGET, its instruction set's marker from
// kernel_target.h, before including this header, and its lane traits in an unnamed namespace, so
// that each instruction set's instances stay in its own file:
//   Vector, kLanes          the register type and its number of 32-bit lanes
//   Load(from), Store(to, vector), Largest()   (Largest: every lane the largest 32-bit value)
//   Min(a, b), Max(a, b)    lane by lane, signed
//   ShiftIn(a, b)           a's lanes 1 ... L - 1 in lanes 0 ... L - 2, and b's lane 0 in lane L -
//   1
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

// The registers of a chain of kRegisters registers between two steps.
template <class Lanes, std::size_t kRegisters>
struct ChainRegisters {
  typename Lanes::Vector running[kRegisters];
  typename Lanes::Vector passedOn[kRegisters];  // what each register passed on at the last step
  typename Lanes::Vector queue;  // the input block's values not yet entered, then finished ones
};

// One stage's decision: it keeps the smaller value and passes on the larger.
template <class Lanes>
QUORBELIX_KERNEL_INLINE void Decide(typename Lanes::Vector& running,
                                    typename Lanes::Vector& passedOn,
                                    typename Lanes::Vector value) {
  passedOn = Lanes::Max(running, value);
  running = Lanes::Min(running, value);
}

// The highest register first, so that each takes what the one below passed on at the step before.
template <class Lanes, std::size_t kRegisters, std::size_t... kFromTop>
QUORBELIX_KERNEL_INLINE void Step(ChainRegisters<Lanes, kRegisters>& chain,
                                  std::index_sequence<kFromTop...>) {
  const typename Lanes::Vector last = chain.passedOn[kRegisters - 1];
  const typename Lanes::Vector entering = Lanes::ShiftIn(last, chain.queue);
  chain.queue = Lanes::ShiftIn(chain.queue, last);
  (Decide<Lanes>(chain.running[kRegisters - 1 - kFromTop],
                 chain.passedOn[kRegisters - 1 - kFromTop],
                 chain.passedOn[kRegisters - 2 - kFromTop]),
   ...);
  Decide<Lanes>(chain.running[0], chain.passedOn[0], entering);
}

// L steps: every value of the queue enters, and it fills with L finished values.
template <class Lanes, std::size_t kRegisters, std::size_t... kSteps>
QUORBELIX_KERNEL_INLINE void StepThroughBlock(ChainRegisters<Lanes, kRegisters>& chain,
                                              std::index_sequence<kSteps...>) {
  ((static_cast<void>(kSteps), Step(chain, std::make_index_sequence<kRegisters - 1>())), ...);
}

template <class Lanes, std::size_t kRegisters>
QUORBELIX_KERNEL_INLINE void StepThroughBlock(ChainRegisters<Lanes, kRegisters>& chain) {
  StepThroughBlock(chain, std::make_index_sequence<Lanes::kLanes>());
}

// The first `count` (fewer than a block's) values at `from`, the largest value in the other lanes.
template <class Lanes>
QUORBELIX_KERNEL_INLINE typename Lanes::Vector LoadPartial(const std::int32_t* from,
                                                           std::size_t count) {
  std::int32_t lanes[Lanes::kLanes];
  for (std::size_t lane = 0; lane < Lanes::kLanes; ++lane)
    lanes[lane] = lane < count ? from[lane] : std::numeric_limits<std::int32_t>::max();
  return Lanes::Load(lanes);
}

template <class Lanes>
QUORBELIX_KERNEL_INLINE void StorePartial(std::int32_t* to, std::size_t count,
                                          typename Lanes::Vector values) {
  std::int32_t lanes[Lanes::kLanes];
  Lanes::Store(lanes, values);
  for (std::size_t lane = 0; lane < count; ++lane) to[lane] = lanes[lane];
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

template <class Lanes, std::size_t kRegisters, std::size_t... kRegister>
QUORBELIX_KERNEL_INLINE void StoreRunning(std::int32_t* first, std::size_t count,
                                          const ChainRegisters<Lanes, kRegisters>& chain,
                                          std::index_sequence<kRegister...>) {
  (StoreRunningOf<Lanes, kRegisters>(kRegister, chain.running[kRegister], first, count), ...);
}

// The chain's fill: the first G blocks, each loaded in its turn; what leaves the chain meanwhile
// is the largest value, which goes nowhere.
template <class Lanes, std::size_t kRegisters, std::size_t... kBlock>
QUORBELIX_KERNEL_INLINE void FillFrom(ChainRegisters<Lanes, kRegisters>& chain,
                                      const std::int32_t* first, std::index_sequence<kBlock...>) {
  ((chain.queue = Lanes::Load(first + kBlock * Lanes::kLanes), StepThroughBlock(chain)), ...);
}

// The chain's drain but its last block: only the largest value enters while the last values move
// through, a block of them finished after each block of steps.
template <class Lanes, std::size_t kRegisters, std::size_t... kBlock>
QUORBELIX_KERNEL_INLINE void DrainTo(ChainRegisters<Lanes, kRegisters>& chain,
                                     [[maybe_unused]] std::int32_t* write,
                                     std::index_sequence<kBlock...>) {
  ((chain.queue = Lanes::Largest(), StepThroughBlock(chain),
    Lanes::Store(write + kBlock * Lanes::kLanes, chain.queue)),
   ...);
}

// Passes 0 ... K - 1 (K = L * kRegisters) of the exchange sort of first[0, length), in one walk;
// `length` is at least K. The fill and the drain are unrolled, so the one loop left is the hot
// loop, which keeps every register of the chain in a processor register. Every position reached
// lies within the values: no index is formed beyond `length`.
template <class Lanes, std::size_t kRegisters>
QUORBELIX_NOINLINE QUORBELIX_KERNEL_TARGET void Sweep(std::int32_t* first, std::size_t length) {
  constexpr std::size_t kLanes = Lanes::kLanes;
  constexpr std::size_t kStages = kLanes * kRegisters;
  ChainRegisters<Lanes, kRegisters> chain;
  Fill(chain, std::make_index_sequence<kRegisters>());
  FillFrom(chain, first, std::make_index_sequence<kRegisters>());

  // The first K values stored are still the largest value: they land on positions 0 ... K - 1,
  // already read, which the running values take at the end.
  std::int32_t* read = first + kStages;
  for (const std::int32_t* const end = first + length / kLanes * kLanes; read != end;
       read += kLanes) {
    chain.queue = Lanes::Load(read);
    StepThroughBlock(chain);
    Lanes::Store(read - kStages, chain.queue);
  }

  std::int32_t* write = read - kStages;
  const std::size_t lastCount = length % kLanes;
  if (lastCount != 0) {
    chain.queue = LoadPartial<Lanes>(read, lastCount);
    StepThroughBlock(chain);
    Lanes::Store(write, chain.queue);
    write += kLanes;
  }
  DrainTo(chain, write, std::make_index_sequence<kRegisters - 1>());
  write += (kRegisters - 1) * kLanes;
  chain.queue = Lanes::Largest();
  StepThroughBlock(chain);
  if (lastCount != 0)
    StorePartial<Lanes>(write, lastCount, chain.queue);
  else
    Lanes::Store(write, chain.queue);
  StoreRunning(first, kStages, chain, std::make_index_sequence<kRegisters>());
}

// A chain of kRegistersOfTier registers, used while at least kMinimumLengthOfTier values remain.
template <std::size_t kRegistersOfTier, std::size_t kMinimumLengthOfTier>
struct Tier {
  static constexpr std::size_t kRegisters = kRegistersOfTier;
  static constexpr std::size_t kMinimumLength = kMinimumLengthOfTier;
};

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
template <class Lanes, class... Tiers>
QUORBELIX_KERNEL_INLINE std::size_t SweepWhileLongEnough(std::int32_t* values, std::size_t count) {
  std::size_t done = 0;  // positions before this one hold their final values
  for (;;) {
    std::size_t stages = 0;
    if (!(SweepIfLongEnough<Lanes, Tiers>(values + done, count - done, &stages) || ...))
      return done;
    done += stages;
  }
}

// The whole sort on `count` values: the sweeps, then the register loop for the last few.
template <class Lanes, class... Tiers>
QUORBELIX_KERNEL_INLINE void SortBySweeps(std::int32_t* values, std::int32_t count) {
  if (count < 2) return;
  const std::size_t all = static_cast<std::size_t>(count);
  const std::size_t done = SweepWhileLongEnough<Lanes, Tiers...>(values, all);
  SortByRegisterLoop(values + done, all - done);
}

}  // namespace quorbelix::exchange_sort
