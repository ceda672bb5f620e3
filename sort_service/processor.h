// What this processor and its operating system run: asked of the processor itself (cpuid) and of
// the state the system saves on a switch (xgetbv).
#pragma once

#include "sort_service/exchange_sort_kernels.h"

namespace quorbelix::exchange_sort {

// Each question may trap to a hypervisor: ask once and keep the answer.
bool ProcessorRuns(InstructionSet instructionSet);

}  // namespace quorbelix::exchange_sort
