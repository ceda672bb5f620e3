// The SSE4.1 kernel: the systolic chain in registers of 4 lanes, with its signed minimum and
// maximum (pminsd, pmaxsd).
#include <cstddef>
#include <cstdint>

#include "sort_service/kernel_target.h"
#include "sort_service/kernels.h"

#if QUORBELIX_X86_KERNELS
#include <immintrin.h>

#define QUORBELIX_KERNEL_TARGET QUORBELIX_TARGET("sse4.1")
#include "sort_service/systolic_chain.h"
// After the chain: its functions carry this file's instruction set.
#include "sort_service/lanes_128.h"

namespace quorbelix::exchange_sort {
namespace {

struct Sse41Lanes : Lanes128 {
  static constexpr std::size_t kOperationsPerRegister = 2, kShiftOperations = 1;
  QUORBELIX_KERNEL_INLINE static Vector Min(Vector a, Vector b) { return _mm_min_epi32(a, b); }
  QUORBELIX_KERNEL_INLINE static Vector Max(Vector a, Vector b) { return _mm_max_epi32(a, b); }
  // One byte alignment of b after a (palignr, SSSE3, which every SSE4.1 processor has).
  QUORBELIX_KERNEL_INLINE static Vector ShiftIn(Vector a, Vector b) {
    return _mm_alignr_epi8(b, a, 4);
  }
};

}  // namespace

#if QUORBELIX_VECTOR_REGISTERS >= 16
using Sse41Tiers = Tiers<Tier<7, 28>, Tier<6, 24>, Tier<4, 16>, Tier<2, 8>, Tier<1, 4>>;
#else
using Sse41Tiers = Tiers<Tier<3, 12>, Tier<2, 8>, Tier<1, 4>>;
#endif

QUORBELIX_KERNEL_TARGET void SortSse41(std::int32_t* values, std::int32_t count) {
  SortBySweeps<Sse41Lanes, Sse41Tiers>(values, count);
}

ChainShape Sse41Chain() {
  return LongestShapeOf<Sse41Lanes, Sse41Tiers>();
}

}  // namespace quorbelix::exchange_sort

#endif
