// How one sweep of the systolic chain walks its values in blocks of a register's lanes: plain
// arithmetic in std::size_t, so that no count near the largest 32-bit one overflows on the way.
#pragma once

#include <cstddef>

namespace quorbelix::exchange_sort {

struct SweepPlan {
  std::size_t fullBlocks;  // blocks wholly within the values
  std::size_t fillBlocks;  // the first of those, whose finished values are still the chain's fill
  bool partialBlock;       // whether one more block holds the last few values
  std::size_t allBlocks;   // every block the walk takes, the chain's drain included
};

// A sweep over `length` values with a chain of `registers` registers of `lanes` lanes: the chain
// is full after `registers` blocks, and drains over as many after the last value has entered.
constexpr SweepPlan PlanSweep(std::size_t length, std::size_t lanes, std::size_t registers) {
  const std::size_t fullBlocks = length / lanes;
  const bool partialBlock = length % lanes != 0;
  return {fullBlocks, fullBlocks < registers ? fullBlocks : registers, partialBlock,
          registers + fullBlocks + (partialBlock ? 1 : 0)};
}

}  // namespace quorbelix::exchange_sort
