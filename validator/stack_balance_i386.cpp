// The measuring thunk for 32-bit x86 (GNU assembler), where component operations use __stdcall.
// C++ can neither place the stack pointer exactly, nor read it or the callee-saved registers
// around a call.
#include <cstdint>

#include "validator/stack_balance.h"

namespace {

// Filled by the thunk; laid out as it writes them.
struct ThunkRecord {
  std::uint32_t frame;  // the thunk's own EBP, which it cannot keep in a register over the call
  std::uint32_t stackBefore;
  std::uint32_t result;
  std::uint32_t stackShift;
  std::uint32_t ebx, esi, edi, ebp;  // as the function left them
};

// What the thunk puts in each callee-saved register before the call.
constexpr std::uint32_t kEbx = 0x5EB0B0B0, kEsi = 0x5E51E51E, kEdi = 0x5ED1ED1E, kEbp = 0x5EB9EB9E;

}  // namespace

// One call at a time: the thunk keeps what it needs after the call here, not in a register.
extern "C" ThunkRecord quorbelixThunkRecord;
ThunkRecord quorbelixThunkRecord;

asm(R"(
    .intel_syntax noprefix
    .text
    .p2align 4
    .globl _QuorbelixCallMeasured
# (function, arguments, count, stackOffset): fills _quorbelixThunkRecord.
_QuorbelixCallMeasured:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    push edi
    mov [_quorbelixThunkRecord], ebp
    mov esi, [ebp + 12]
    mov ecx, [ebp + 16]
    # Well below the saved registers: a 16-byte boundary, plus the offset asked for, is where the
    # stack pointer stands at the call; the arguments lie above it.
    lea eax, [esp - 64]
    and eax, -16
    add eax, [ebp + 20]
    lea edx, [eax + ecx * 4]
    mov [_quorbelixThunkRecord + 4], edx
    mov esp, edx
.Lpush_next:
    test ecx, ecx
    jz .Lcall
    dec ecx
    push dword ptr [esi + ecx * 4]
    jmp .Lpush_next
.Lcall:
    mov eax, [ebp + 8]
    # kEbx, kEsi, kEdi and kEbp.
    mov ebx, 0x5EB0B0B0
    mov esi, 0x5E51E51E
    mov edi, 0x5ED1ED1E
    mov ebp, 0x5EB9EB9E
    call eax
    mov [_quorbelixThunkRecord + 8], eax
    mov eax, esp
    sub eax, [_quorbelixThunkRecord + 4]
    mov [_quorbelixThunkRecord + 12], eax
    mov [_quorbelixThunkRecord + 16], ebx
    mov [_quorbelixThunkRecord + 20], esi
    mov [_quorbelixThunkRecord + 24], edi
    mov [_quorbelixThunkRecord + 28], ebp
    mov ebp, [_quorbelixThunkRecord]
    lea esp, [ebp - 12]
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret
    .att_syntax
)");

extern "C" void QuorbelixCallMeasured(const void* function, const std::uint32_t* arguments,
                                      std::uint32_t count, std::uint32_t stackOffset);

namespace quorbelix::validator {

bool StackCleanupIsMeasured() {
  return true;
}

bool CalleeSavedRegistersAreMeasured() {
  return true;
}

const char* CalleeSavedRegisterNames() {
  return "EBX, ESI, EDI and EBP";
}

std::optional<MeasuredCall> CallMeasured(const void* function,
                                         const std::vector<std::uintptr_t>& arguments,
                                         std::uint32_t stackOffset) {
  static_assert(sizeof(std::uintptr_t) == sizeof(std::uint32_t), "32-bit words");
  QuorbelixCallMeasured(function, arguments.data(), static_cast<std::uint32_t>(arguments.size()),
                        stackOffset);
  const ThunkRecord& seen = quorbelixThunkRecord;
  MeasuredCall call{static_cast<std::int32_t>(seen.stackShift), seen.result, {}};
  const std::pair<const char*, bool> kept[] = {{"EBX", seen.ebx == kEbx},
                                               {"ESI", seen.esi == kEsi},
                                               {"EDI", seen.edi == kEdi},
                                               {"EBP", seen.ebp == kEbp}};
  for (const auto& [name, same] : kept) {
    if (same) continue;
    call.clobbered += (call.clobbered.empty() ? "" : ", ") + std::string(name);
  }
  return call;
}

}  // namespace quorbelix::validator
