#include "sort_service/processor.h"

#include <cstdint>

#include "sort_service/kernel_target.h"

#if QUORBELIX_X86_KERNELS && defined(_MSC_VER)
#include <immintrin.h>
#include <intrin.h>
#elif QUORBELIX_X86_KERNELS
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace quorbelix::exchange_sort {
namespace {

#if QUORBELIX_X86_KERNELS

struct Registers {
  std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// cpuid's answer for `leaf` (and `subleaf`), or all zeros when the processor has no such leaf.
Registers Cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
  Registers answer;
#if defined(_MSC_VER)
  int words[4] = {};
  __cpuid(words, static_cast<int>(leaf & 0x80000000u));
  if (static_cast<std::uint32_t>(words[0]) < leaf) return answer;
  __cpuidex(words, static_cast<int>(leaf), static_cast<int>(subleaf));
  answer = {static_cast<std::uint32_t>(words[0]), static_cast<std::uint32_t>(words[1]),
            static_cast<std::uint32_t>(words[2]), static_cast<std::uint32_t>(words[3])};
#else
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_count(leaf, subleaf, &eax, &ebx, &ecx, &edx) != 0) answer = {eax, ebx, ecx, edx};
#endif
  return answer;
}

// The register state the system saves on a switch (XCR0); only asked once cpuid says OSXSAVE.
QUORBELIX_TARGET("xsave") std::uint64_t SavedState() {
  return _xgetbv(0);
}

constexpr std::uint32_t kSse2 = 1u << 26;     // leaf 1, edx
constexpr std::uint32_t kSsse3 = 1u << 9;     // leaf 1, ecx
constexpr std::uint32_t kSse41 = 1u << 19;    // leaf 1, ecx
constexpr std::uint32_t kOsxsave = 1u << 27;  // leaf 1, ecx
constexpr std::uint32_t kAvx = 1u << 28;      // leaf 1, ecx
constexpr std::uint32_t kAvx2 = 1u << 5;      // leaf 7, ebx
constexpr std::uint32_t kAvx512f = 1u << 16;  // leaf 7, ebx
// XCR0: the SSE and AVX halves of the YMM registers (bits 1, 2); with AVX-512 also the mask
// registers and both parts of the ZMM state (bits 5, 6, 7).
constexpr std::uint64_t kYmmState = 0x06;
constexpr std::uint64_t kZmmState = 0xE6;

bool SystemSaves(std::uint64_t state, const Registers& leaf1) {
  if ((leaf1.ecx & kOsxsave) == 0) return false;
  return (SavedState() & state) == state;
}

#endif

}  // namespace

bool ProcessorRuns(InstructionSet instructionSet) {
  if (instructionSet == InstructionSet::kPortable) return true;
#if QUORBELIX_X86_KERNELS
  const Registers leaf1 = Cpuid(1, 0);
  switch (instructionSet) {
    case InstructionSet::kPortable:
      return true;
    case InstructionSet::kSse2:
      return (leaf1.edx & kSse2) != 0;
    case InstructionSet::kSse41:
      return (leaf1.edx & kSse2) != 0 && (leaf1.ecx & kSsse3) != 0 && (leaf1.ecx & kSse41) != 0;
    // Each wider kernel finishes with the one below it.
    case InstructionSet::kAvx2:
      return ProcessorRuns(InstructionSet::kSse41) && (leaf1.ecx & kAvx) != 0 &&
             (Cpuid(7, 0).ebx & kAvx2) != 0 && SystemSaves(kYmmState, leaf1);
    case InstructionSet::kAvx512:
      return ProcessorRuns(InstructionSet::kAvx2) && (Cpuid(7, 0).ebx & kAvx512f) != 0 &&
             SystemSaves(kZmmState, leaf1);
  }
#endif
  return false;
}

}  // namespace quorbelix::exchange_sort
