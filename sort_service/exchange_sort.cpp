// The choice of the exchange sort's kernel: the widest this processor runs, made once, on the first
// sort.
#include "sort_service/exchange_sort.h"

#include <atomic>
#include <cstdint>

#include "sort_service/exchange_sort_kernels.h"
#include "sort_service/kernel_target.h"
#include "sort_service/kernels.h"
#include "sort_service/processor.h"

namespace quorbelix {
namespace exchange_sort {
namespace {

using Kernel = void (*)(std::int32_t* values, std::int32_t count);

Kernel KernelFor(InstructionSet instructionSet) {
  switch (instructionSet) {
#if QUORBELIX_X86_KERNELS
    case InstructionSet::kSse2:
      return SortSse2;
    case InstructionSet::kSse41:
      return SortSse41;
    case InstructionSet::kAvx2:
      return SortAvx2;
    case InstructionSet::kAvx512:
      return SortAvx512;
#endif
    default:
      return SortPortable;
  }
}

// Asking the processor is slow (under a hypervisor each question traps), so it is asked once;
// threads that race on the first question store the same answers.
InstructionSets Runnable() {
  constexpr InstructionSets kAsked = 1u << 31;
  static std::atomic<InstructionSets> answers{0};
  InstructionSets known = answers.load(std::memory_order_relaxed);
  if (known == 0) {
    known = kAsked;
    for (InstructionSet each : kInstructionSets)
      if (ProcessorRuns(each)) known |= Only(each);
    answers.store(known, std::memory_order_relaxed);
  }
  return known;
}

}  // namespace

const char* InstructionSetName(InstructionSet instructionSet) {
  switch (instructionSet) {
    case InstructionSet::kPortable:
      return "portable";
    case InstructionSet::kSse2:
      return "sse2";
    case InstructionSet::kSse41:
      return "sse41";
    case InstructionSet::kAvx2:
      return "avx2";
    case InstructionSet::kAvx512:
      return "avx512";
  }
  return "unknown";
}

ChainShape LongestChain(InstructionSet instructionSet) {
  switch (instructionSet) {
#if QUORBELIX_X86_KERNELS
    case InstructionSet::kSse2:
      return Sse2Chain();
    case InstructionSet::kSse41:
      return Sse41Chain();
    case InstructionSet::kAvx2:
      return Avx2Chain();
    case InstructionSet::kAvx512:
      return Avx512Chain();
#endif
    default:
      return PortableChain();
  }
}

bool CanRun(InstructionSet instructionSet) {
  return (Runnable() & Only(instructionSet)) != 0;
}

InstructionSet Widest(InstructionSets runnable) {
  InstructionSet widest = InstructionSet::kPortable;
  for (InstructionSet each : kInstructionSets)
    if ((runnable & Only(each)) != 0) widest = each;
  return widest;
}

InstructionSet ChosenInstructionSet() {
  // Threads that race on the first call choose the same kernel, so no lock is needed.
  constexpr int kNotChosen = -1;
  static std::atomic<int> chosen{kNotChosen};
  int known = chosen.load(std::memory_order_relaxed);
  if (known == kNotChosen) {
    known = static_cast<int>(Widest(Runnable()));
    chosen.store(known, std::memory_order_relaxed);
  }
  return static_cast<InstructionSet>(known);
}

bool SortWith(InstructionSet instructionSet, std::int32_t* values, std::int32_t count) {
  if (!CanRun(instructionSet)) return false;
  KernelFor(instructionSet)(values, count);
  return true;
}

}  // namespace exchange_sort

void ExchangeSort(std::int32_t* values, std::int32_t count) {
  exchange_sort::KernelFor(exchange_sort::ChosenInstructionSet())(values, count);
}

}  // namespace quorbelix
