// The exchange sort's kernels by instruction set, for the tests and benchmarks that run each one
// forced; the library itself calls ExchangeSort, which uses the kernel chosen once, on its first
// call.
//
// Every kernel is the same systolic chain (systolic_chain.h) and makes the same decisions as the
// straightforward double loop, leaving the same array: for each position i in turn, each later
// value is compared with the running value of position i and exchanged with it exactly when
// smaller. None allocates or needs any buffer.
#pragma once

#include <cstdint>

#include "sort_service/kernels.h"

namespace quorbelix::exchange_sort {

enum class InstructionSet {
  kPortable,  // plain C++, for any processor
  kSse2,      // x86 with SSE2: 4 lanes, minimum and maximum from compare and select
  kSse41,     // x86 with SSE4.1: 4 lanes
  kAvx2,      // x86 with AVX2: 8 lanes
  kAvx512,    // x86 with AVX-512F: 16 lanes
};

inline constexpr InstructionSet kInstructionSets[] = {
    InstructionSet::kPortable, InstructionSet::kSse2, InstructionSet::kSse41, InstructionSet::kAvx2,
    InstructionSet::kAvx512};

// "portable", "sse2", "sse41", "avx2", "avx512".
const char* InstructionSetName(InstructionSet instructionSet);

// Whether this build has the kernel and this processor (and its operating system) can run it.
bool CanRun(InstructionSet instructionSet);

// A set of instruction sets, one bit each.
using InstructionSets = unsigned;
constexpr InstructionSets Only(InstructionSet instructionSet) {
  return 1u << static_cast<unsigned>(instructionSet);
}

// The widest kernel in `runnable`, or the portable one.
InstructionSet Widest(InstructionSets runnable);

// The kernel ExchangeSort uses: the widest this processor runs, fixed on the first call of this or
// of ExchangeSort. The library has no setting that changes it; the tests and the benchmark force
// each kernel through SortWith.
InstructionSet ChosenInstructionSet();

// The longest chain of the kernel of `instructionSet` in this build (whether or not it runs here).
ChainShape LongestChain(InstructionSet instructionSet);

// Sorts with the kernel of `instructionSet`, as ExchangeSort does. Returns false, leaving the
// values untouched, when that kernel cannot run here.
[[nodiscard]] bool SortWith(InstructionSet instructionSet, std::int32_t* values,
                            std::int32_t count);

}  // namespace quorbelix::exchange_sort
