// The SSE2 kernel, the floor of the 32-bit Windows build: the systolic chain in registers of 4
// lanes, its minimum and maximum from a compare and a select.
#include <cstddef>
#include <cstdint>

#include "sort_service/kernel_target.h"
#include "sort_service/kernels.h"

#if QUORBELIX_X86_KERNELS
#include <immintrin.h>

#define QUORBELIX_KERNEL_TARGET QUORBELIX_TARGET("sse2")
#include "sort_service/systolic_chain.h"
// After the chain: its functions carry this file's instruction set.
#include "sort_service/lanes_128.h"

namespace quorbelix::exchange_sort {
namespace {

struct Sse2Lanes : Lanes128 {
  static constexpr std::size_t kOperationsPerRegister = 5, kShiftOperations = 2;
  // Both from the same compare and difference, which the compiler shares between a decision's
  // minimum and maximum: five instructions for the pair.
  QUORBELIX_KERNEL_INLINE static Vector Min(Vector a, Vector b) {
    return _mm_xor_si128(a, _mm_and_si128(_mm_xor_si128(a, b), _mm_cmpgt_epi32(a, b)));
  }
  QUORBELIX_KERNEL_INLINE static Vector Max(Vector a, Vector b) {
    return _mm_xor_si128(b, _mm_and_si128(_mm_xor_si128(a, b), _mm_cmpgt_epi32(a, b)));
  }
  // b's lane 0 into a's (movss), then the lanes turned down by one (pshufd).
  QUORBELIX_KERNEL_INLINE static Vector ShiftIn(Vector a, Vector b) {
    const __m128i replaced =
        _mm_castps_si128(_mm_move_ss(_mm_castsi128_ps(a), _mm_castsi128_ps(b)));
    return _mm_shuffle_epi32(replaced, _MM_SHUFFLE(0, 3, 2, 1));
  }
};

}  // namespace

#if QUORBELIX_VECTOR_REGISTERS >= 16
using Sse2Tiers = Tiers<Tier<6, 24>, Tier<4, 16>, Tier<3, 12>, Tier<2, 8>, Tier<1, 4>>;
#else
using Sse2Tiers = Tiers<Tier<3, 12>, Tier<2, 8>, Tier<1, 4>>;
#endif

QUORBELIX_KERNEL_TARGET void SortSse2(std::int32_t* values, std::int32_t count) {
  SortBySweeps<Sse2Lanes, Sse2Tiers>(values, count);
}

ChainShape Sse2Chain() {
  return LongestShapeOf<Sse2Lanes, Sse2Tiers>();
}

}  // namespace quorbelix::exchange_sort

#endif
