// The exchange sort's kernels, one per instruction set, each in a file of its own and each the
// systolic chain of systolic_chain.h. exchange_sort.cpp chooses between them; only a kernel the
// processor runs may be called.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbelix::exchange_sort {

void SortPortable(std::int32_t* values, std::int32_t count);  // plain C++, any processor
void SortSse2(std::int32_t* values, std::int32_t count);      // x86 builds only, as the next
void SortSse41(std::int32_t* values, std::int32_t count);
void SortAvx2(std::int32_t* values, std::int32_t count);    // ends with SortSse41
void SortAvx512(std::int32_t* values, std::int32_t count);  // ends with SortAvx2

// Each kernel's longest chain, for the benchmark's bound: L lanes in G registers, and the vector
// instructions a step takes (its minimums, maximums and one-lane move; loads and stores apart).
struct ChainShape {
  std::size_t registers;
  std::size_t lanes;
  std::size_t vectorOperationsPerStep;  // 0: the portable kernel, which has no vector step
};
ChainShape PortableChain();
ChainShape Sse2Chain();
ChainShape Sse41Chain();
ChainShape Avx2Chain();
ChainShape Avx512Chain();

// The AVX-512F kernel's source built on SIMDe's emulation of AVX-512F, for the tests on processors
// without it (it ends with SortAvx2, which the tests run where the processor has AVX2). Not in the
// library.
void SortAvx512Emulated(std::int32_t* values, std::int32_t count);

// The AVX2 kernel with the 32-bit build's chains (their crossing a step ahead), built into the
// tests of either build so that the 64-bit legs and their sanitizers run them too. Not in the
// library.
void SortAvx2With32BitChains(std::int32_t* values, std::int32_t count);

// The passes of the exchange sort over `count` values with the running value in a register, one
// decision at a time: for the few values left where a chain would be longer than they are.
void SortByRegisterLoop(std::int32_t* values, std::size_t count);

}  // namespace quorbelix::exchange_sort
