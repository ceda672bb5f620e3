// The measuring thunk for 32-bit x86, where component operations use __stdcall. It keeps the
// caller's stack pointer in a callee-saved register, pushes the one argument, calls, and answers
// the difference; it then restores the stack pointer itself, so a wrong function cannot unbalance
// the caller.
#include <cstdint>

#include "host/stack_balance.h"

extern "C" std::intptr_t MeasureStackShift(void* function,
                                           void* argument) __asm__("quorbelix_measure_stack_shift");

__asm__(
    ".text\n"
    ".p2align 4\n"
    "quorbelix_measure_stack_shift:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  pushl %ebx\n"
    "  movl 8(%ebp), %eax\n"   // function
    "  movl 12(%ebp), %ecx\n"  // argument
    "  movl %esp, %esi\n"
    "  pushl %ecx\n"
    "  call *%eax\n"
    "  movl %esp, %eax\n"
    "  subl %esi, %eax\n"
    "  movl %esi, %esp\n"
    "  popl %ebx\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebp\n"
    "  ret\n");

namespace quorbelix::host {

bool StackCleanupIsMeasured() {
  return true;
}

std::optional<std::ptrdiff_t> StackShiftAfterCall(void* function, void* argument) {
  return static_cast<std::ptrdiff_t>(MeasureStackShift(function, argument));
}

}  // namespace quorbelix::host
