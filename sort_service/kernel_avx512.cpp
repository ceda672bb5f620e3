// The AVX-512F kernel: the systolic chain in registers of 16 lanes.
//
// Built twice from this one source: into the library with the real instructions, and for the tests
// with QUORBELIX_EMULATED_AVX512 against SIMDe's emulation of AVX-512F, so that processors without
// it test it too. Only operations SIMDe has are used, but for the one alignment in ShiftIn.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "sort_service/kernel_target.h"
#include "sort_service/kernels.h"

#if defined(QUORBELIX_EMULATED_AVX512)
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
#define QUORBELIX_KERNEL_TARGET
// Emulated, each operation is a loop over the lanes; the tests build this with -fno-inline, which
// holds only where nothing forces the chain's steps inline.
#define QUORBELIX_KERNEL_INLINE inline
#define QUORBELIX_AVX512_SORT SortAvx512Emulated
#elif QUORBELIX_X86_KERNELS
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's _mm512_min_epi32 and _mm512_max_epi32 start from _mm512_undefined_epi32, which it then
// takes for a value used uninitialised.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#define QUORBELIX_KERNEL_TARGET QUORBELIX_TARGET("avx512f")
#define QUORBELIX_AVX512_SORT SortAvx512
#endif

#if defined(QUORBELIX_AVX512_SORT)
#include "sort_service/systolic_chain.h"

namespace quorbelix::exchange_sort {
namespace {

struct Avx512Lanes {
  using Vector = __m512i;
  static constexpr std::size_t kLanes = 16;
  static constexpr std::size_t kOperationsPerRegister = 2, kShiftOperations = 1;
  static constexpr bool kEndsWrittenOut = false;
  // One masked permute per register and vector of places: placing the running values one by one
  // through the stack took about 6% of a sort of 64 values.
  static constexpr bool kPlacesByIndex = true;
  QUORBELIX_KERNEL_INLINE static Vector LoadIndex(const std::int32_t* from) {
    return _mm512_loadu_si512(from);
  }
  template <std::uint32_t kLaneMask>
  QUORBELIX_KERNEL_INLINE static Vector PlaceLanes(Vector into, Vector index, Vector from) {
    return _mm512_mask_permutexvar_epi32(into, static_cast<std::uint16_t>(kLaneMask), index, from);
  }
  QUORBELIX_KERNEL_INLINE static Vector Enter(const std::int32_t* from) {
    return _mm512_set1_epi32(*from);
  }
  QUORBELIX_KERNEL_INLINE static void StoreLowest(std::int32_t* to, Vector values) {
    *to = _mm_cvtsi128_si32(_mm512_castsi512_si128(values));
  }
  QUORBELIX_KERNEL_INLINE static void Store(std::int32_t* to, Vector values) {
    _mm512_storeu_si512(to, values);
  }
  QUORBELIX_KERNEL_INLINE static Vector Largest() {
    return _mm512_set1_epi32(std::numeric_limits<std::int32_t>::max());
  }
  QUORBELIX_KERNEL_INLINE static Vector Min(Vector a, Vector b) { return _mm512_min_epi32(a, b); }
  QUORBELIX_KERNEL_INLINE static Vector Max(Vector a, Vector b) { return _mm512_max_epi32(a, b); }
  // One alignment (valignd), which needs no index register: the 32-bit build has 8 in all.
  // SIMDe 0.7.4 has no valignd; emulated, a two-source permute does the same (index 16 is b's
  // lane 0).
  QUORBELIX_KERNEL_INLINE static Vector ShiftIn(Vector a, Vector b) {
#if defined(QUORBELIX_EMULATED_AVX512)
    const __m512i lanesDownOne =
        _mm512_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    return _mm512_permutex2var_epi32(a, lanesDownOne, b);
#else
    return _mm512_alignr_epi32(b, a, 1);
#endif
  }
};

}  // namespace

// The last few values go to the AVX2 kernel, whose shorter chains fill and drain sooner; every
// processor with AVX-512F has AVX2.
#if QUORBELIX_AVX512_REGISTERS >= 32
using Avx512Tiers = Tiers<Tier<12, 768>, Tier<8, 128>, Tier<6, 96>, Tier<4, 64>>;
#else
using Avx512Tiers = Tiers<Tier<3, 48>>;
#endif

QUORBELIX_KERNEL_TARGET void QUORBELIX_AVX512_SORT(std::int32_t* values, std::int32_t count) {
  if (count < 2) return;
  const std::size_t all = static_cast<std::size_t>(count);
  const std::size_t done = SweepWhileLongEnough<Avx512Lanes>(values, all, Avx512Tiers());
  SortAvx2(values + done, static_cast<std::int32_t>(all - done));
}

#if !defined(QUORBELIX_EMULATED_AVX512)
ChainShape Avx512Chain() {
  return LongestShapeOf<Avx512Lanes, Avx512Tiers>();
}
#endif

}  // namespace quorbelix::exchange_sort

#endif
