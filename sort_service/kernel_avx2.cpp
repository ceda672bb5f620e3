// The AVX2 kernel: the systolic chain in registers of 8 lanes.
//
// Built twice from this one source: into the library, and for the tests with
// QUORBELIX_32_BIT_CHAINS, the chains of the 32-bit build in any build, so that the 64-bit legs
// and their sanitizers run those chains too.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "sort_service/kernel_target.h"
#include "sort_service/kernels.h"

#if QUORBELIX_X86_KERNELS
#include <immintrin.h>

#define QUORBELIX_KERNEL_TARGET QUORBELIX_TARGET("avx2")
#include "sort_service/systolic_chain.h"

namespace quorbelix::exchange_sort {
namespace {

struct Avx2Lanes {
  using Vector = __m256i;
  static constexpr std::size_t kLanes = 8;
  static constexpr std::size_t kOperationsPerRegister = 2, kShiftOperations = 2;
  static constexpr bool kEndsWrittenOut = false, kPlacesByIndex = false;
  QUORBELIX_KERNEL_INLINE static Vector Enter(const std::int32_t* from) {
    return _mm256_set1_epi32(*from);
  }
  QUORBELIX_KERNEL_INLINE static void StoreLowest(std::int32_t* to, Vector values) {
    *to = _mm_cvtsi128_si32(_mm256_castsi256_si128(values));
  }
  QUORBELIX_KERNEL_INLINE static void Store(std::int32_t* to, Vector values) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), values);
  }
  QUORBELIX_KERNEL_INLINE static Vector Largest() {
    return _mm256_set1_epi32(std::numeric_limits<std::int32_t>::max());
  }
  QUORBELIX_KERNEL_INLINE static Vector Min(Vector a, Vector b) { return _mm256_min_epi32(a, b); }
  QUORBELIX_KERNEL_INLINE static Vector Max(Vector a, Vector b) { return _mm256_max_epi32(a, b); }
  // a's upper half beside b's lower half, by a lane-pair permute (3 cycles); then one byte
  // alignment in each half (2) moves everything down one lane. Cheaper than a cross-lane permute
  // and a blend.
  QUORBELIX_KERNEL_INLINE static Vector CrossAhead(Vector a, Vector b) {
    return _mm256_permute2x128_si256(a, b, 0x21);
  }
  QUORBELIX_KERNEL_INLINE static Vector ShiftInCrossed(Vector crossed, Vector a) {
    return _mm256_alignr_epi8(crossed, a, 4);
  }
  QUORBELIX_KERNEL_INLINE static Vector ShiftIn(Vector a, Vector b) {
    return ShiftInCrossed(CrossAhead(a, b), a);
  }
};

}  // namespace

// The last few values go to the SSE4.1 kernel, whose shorter chains fill and drain sooner; every
// processor with AVX2 has SSE4.1. The 32-bit build's chain waits on its ring, so its crossing goes
// a step ahead there (1.13 to 1.15 times as fast from 1 024 values on, on a Zen 5); with 16
// registers G 7 has none left for it, and G 6 with it is slower than G 7 without.
#if QUORBELIX_VECTOR_REGISTERS >= 16 && !defined(QUORBELIX_32_BIT_CHAINS)
using Avx2Tiers = Tiers<Tier<7, 56>, Tier<6, 48>>;
#else
using Avx2Tiers = Tiers<Tier<3, 24, Crossing::kAStepAhead>>;
#endif

#if defined(QUORBELIX_32_BIT_CHAINS)
QUORBELIX_KERNEL_TARGET void SortAvx2With32BitChains(std::int32_t* values, std::int32_t count) {
#else
QUORBELIX_KERNEL_TARGET void SortAvx2(std::int32_t* values, std::int32_t count) {
#endif
  if (count < 2) return;
  const std::size_t all = static_cast<std::size_t>(count);
  const std::size_t done = SweepWhileLongEnough<Avx2Lanes>(values, all, Avx2Tiers());
  SortSse41(values + done, static_cast<std::int32_t>(all - done));
}

#if !defined(QUORBELIX_32_BIT_CHAINS)
ChainShape Avx2Chain() {
  return LongestShapeOf<Avx2Lanes, Avx2Tiers>();
}
#endif

}  // namespace quorbelix::exchange_sort

#endif
