// The measuring thunk for 32-bit x86 (GNU assembler), where component operations use __stdcall.
// C++ can neither place the stack pointer exactly nor read it around a call.
#include <cstdint>

#include "host/stack_balance.h"

asm(R"(
    .intel_syntax noprefix
    .text
    .p2align 4
    .globl _QuorbelixCallWithStack
_QuorbelixCallWithStack:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    push edi
    mov esi, [ebp + 12]
    mov ecx, [ebp + 16]
    # Well below the saved registers: a 16-byte boundary, plus the offset asked for, is where the
    # stack pointer stands at the call; the arguments lie above it.
    lea eax, [esp - 64]
    and eax, -16
    add eax, [ebp + 20]
    # EDI, which every callee preserves, keeps the stack pointer from before the pushes.
    lea edi, [eax + ecx * 4]
    mov esp, edi
.Lpush_next:
    test ecx, ecx
    jz .Lcall
    dec ecx
    push dword ptr [esi + ecx * 4]
    jmp .Lpush_next
.Lcall:
    call dword ptr [ebp + 8]
    mov ecx, [ebp + 24]
    mov [ecx], eax
    mov eax, esp
    sub eax, edi
    lea esp, [ebp - 12]
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret
    .att_syntax
)");

namespace quorbelix::host {

bool StackCleanupIsMeasured() {
  return true;
}

std::optional<std::ptrdiff_t> StackShiftAfterCall(void* function, void* argument) {
  const std::uint32_t word = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(argument));
  std::uint32_t result = 0;
  return static_cast<std::ptrdiff_t>(QuorbelixCallWithStack(function, &word, 1, 0, &result));
}

}  // namespace quorbelix::host
