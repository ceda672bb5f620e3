// The portable kernel: the systolic chain in plain 32-bit integers, one lane a register, for
// processors without a vector kernel; and the register loop every kernel ends with.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "sort_service/kernel_target.h"
#include "sort_service/kernels.h"
#define QUORBELIX_KERNEL_TARGET
#include "sort_service/systolic_chain.h"

namespace quorbelix::exchange_sort {
namespace {

struct ScalarLanes {
  using Vector = std::int32_t;
  static constexpr std::size_t kLanes = 1;
  static constexpr std::size_t kOperationsPerRegister = 0, kShiftOperations = 0;
  static constexpr bool kEndsWrittenOut = false, kPlacesByIndex = false;
  static Vector Enter(const std::int32_t* from) { return *from; }
  static void StoreLowest(std::int32_t* to, Vector values) { *to = values; }
  static void Store(std::int32_t* to, Vector values) { *to = values; }
  static Vector Largest() { return std::numeric_limits<std::int32_t>::max(); }
  static Vector Min(Vector a, Vector b) { return b < a ? b : a; }
  static Vector Max(Vector a, Vector b) { return b < a ? a : b; }
  // One lane: the value entering is b itself.
  static Vector ShiftIn(Vector, Vector b) { return b; }
};

}  // namespace

// The running value waits in a register; a value below it is exchanged, the branch taken only
// then.
void SortByRegisterLoop(std::int32_t* values, std::size_t count) {
  if (count < 2) return;
  std::int32_t* const end = values + count;
  for (std::int32_t* position = values; position + 1 != end; ++position) {
    std::int32_t running = *position;
    for (std::int32_t* next = position + 1; next != end; ++next) {
      const std::int32_t value = *next;
      if (value < running) {
        *next = running;
        running = value;
      }
    }
    *position = running;
  }
}

// Each chain needs 2G + 1 integer registers beside the pointers it walks with.
#if QUORBELIX_VECTOR_REGISTERS >= 16
using PortableTiers = Tiers<Tier<4, 4>>;
#else
using PortableTiers = Tiers<Tier<1, 1024>>;
#endif

void SortPortable(std::int32_t* values, std::int32_t count) {
  SortBySweeps<ScalarLanes, PortableTiers>(values, count);
}

ChainShape PortableChain() {
  return LongestShapeOf<ScalarLanes, PortableTiers>();
}

}  // namespace quorbelix::exchange_sort
