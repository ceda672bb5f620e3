// What the two kernels in 128-bit registers (SSE2, SSE4.1) share: 4 lanes, their loads and stores
// the largest value, the
// value entering and the one leaving. Each kernel file includes it after systolic_chain.h, so that
// these carry its own instruction set, and adds its minimum, maximum and one-lane move.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <limits>

#include "sort_service/kernel_target.h"

namespace quorbelix::exchange_sort {
namespace {

struct Lanes128 {
  using Vector = __m128i;
  static constexpr std::size_t kLanes = 4;
  // With 16 registers their chains' steps are cheap, so a loop's branch and pointer step weigh on
  // them, and written out (at most 28 steps) the fill and the drain still keep every register;
  // with 8, SSE2's do not.
  static constexpr bool kEndsWrittenOut = QUORBELIX_VECTOR_REGISTERS >= 16;
  static constexpr bool kPlacesByIndex = false;
  // Into lane 0 (movd), which both kernels' ShiftIn take.
  QUORBELIX_KERNEL_INLINE static Vector Enter(const std::int32_t* from) {
    return _mm_cvtsi32_si128(*from);
  }
  QUORBELIX_KERNEL_INLINE static void StoreLowest(std::int32_t* to, Vector values) {
    *to = _mm_cvtsi128_si32(values);
  }
  QUORBELIX_KERNEL_INLINE static void Store(std::int32_t* to, Vector values) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), values);
  }
  QUORBELIX_KERNEL_INLINE static Vector Largest() {
    return _mm_set1_epi32(std::numeric_limits<std::int32_t>::max());
  }
};

}  // namespace
}  // namespace quorbelix::exchange_sort
