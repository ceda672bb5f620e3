// Whether a function keeps the calling convention: that it gives back the callee-saved registers
// as it found them, and, where callee and caller could disagree (32-bit Windows, __stdcall), that
// it cleans up its own arguments and works with the stack aligned to 4 bytes only, which is all a
// 32-bit Windows host promises. A function built with caller cleanup (__cdecl) instead leaves its
// arguments on the stack; called as __stdcall it shifts the caller's stack on every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorbelix::validator {

// Whether this build's calling convention has callee cleanup that can be measured, and a stack
// that a host may leave aligned to 4 bytes only: 32-bit Windows.
bool StackCleanupIsMeasured();
// Whether the thunk can set and read the callee-saved registers around a call: 32-bit x86 and
// x86-64 with the GNU assembler. Their names, for messages: "EBX, ESI, EDI and EBP".
bool CalleeSavedRegistersAreMeasured();
const char* CalleeSavedRegisterNames();

// What one call through the measuring thunk saw.
struct MeasuredCall {
  std::ptrdiff_t stackShift;  // the stack pointer after the call minus before the arguments: 0
                              // for callee cleanup, -4 per argument for caller cleanup (__cdecl)
  std::uintptr_t result;      // what the function returned in its register
  std::string clobbered;      // the callee-saved registers it changed ("EBX, EDI"), or empty
};

// Calls `function` with pointer-sized `arguments` (at most six; the first nearest the return
// address, or in the first argument register), the stack pointer at `stackOffset` modulo 16 at the
// call instruction (0 unless StackCleanupIsMeasured()), and a known value in each callee-saved
// register. Nothing where CalleeSavedRegistersAreMeasured() is false. One thread at a time.
std::optional<MeasuredCall> CallMeasured(const void* function,
                                         const std::vector<std::uintptr_t>& arguments,
                                         std::uint32_t stackOffset);

}  // namespace quorbelix::validator
