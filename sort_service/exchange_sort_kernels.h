// The exchange sort's kernels by instruction set, for the tests and benchmarks that run each one
// forced; the library itself calls ExchangeSort, which picks the fastest kernel this processor can
// run, once.
//
// Every kernel makes the same decisions as the straightforward double loop and leaves the same
// array: for each position i in turn, each later value is compared with the running value of
// position i and exchanged with it exactly when smaller. The vector kernels hold the running value
// in a register and work on blocks of later values, skipping blocks with no value below it and
// streaming a branch-free kernel through blocks that have one. None allocates or needs any buffer.
#pragma once

#include <cstdint>

namespace quorbelix::exchange_sort {

enum class InstructionSet {
  kPortable,  // plain C++, for any processor
  kSse2,      // x86 with SSE2: 4 values a block
  kAvx2,      // x86 with AVX2: 8 values a block
};

inline constexpr InstructionSet kInstructionSets[] = {InstructionSet::kPortable,
                                                      InstructionSet::kSse2, InstructionSet::kAvx2};

// "portable", "sse2", "avx2".
const char* InstructionSetName(InstructionSet instructionSet);

// Whether this build has the kernel and this processor (and its operating system) can run it.
bool CanRun(InstructionSet instructionSet);

// The one ExchangeSort uses: the widest this processor can run.
InstructionSet ChosenInstructionSet();

// Sorts with the kernel of `instructionSet`, as ExchangeSort does. Returns false, leaving the
// values untouched, when that kernel cannot run here.
[[nodiscard]] bool SortWith(InstructionSet instructionSet, std::int32_t* values,
                            std::int32_t count);

}  // namespace quorbelix::exchange_sort
