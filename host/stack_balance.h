// Whether a function keeps the calling convention where callee and caller could disagree (32-bit
// Windows, __stdcall): that it cleans up its own arguments, that it gives back EBX, ESI, EDI and
// EBP as it found them, and that it works with the stack aligned to 4 bytes only, which is all a
// 32-bit Windows host promises. A function built with caller cleanup (__cdecl) instead leaves its
// arguments on the stack; called as __stdcall it shifts the caller's stack on every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorbelix::host {

// Whether this build's calling convention has callee cleanup and callee-saved registers that can be
// measured.
bool StackCleanupIsMeasured();

// Calls `function` with its one pointer-sized argument and returns by how many bytes the stack
// pointer differs afterwards from where it was before the argument was pushed: 0 for callee
// cleanup, -4 for a caller-cleanup function. Nothing where StackCleanupIsMeasured() is false.
std::optional<std::ptrdiff_t> StackShiftAfterCall(void* function, void* argument);

// What one call through the measuring thunk saw.
struct MeasuredCall {
  std::ptrdiff_t stackShift;  // as StackShiftAfterCall gives it
  std::uint32_t result;       // what the function left in EAX
  std::string clobbered;      // the callee-saved registers it changed ("EBX, EDI"), or empty
};

// Calls `function` with 32-bit `arguments` (the first nearest the return address), the stack
// pointer at `stackOffset` modulo 16 at the call instruction, and a known value in each
// callee-saved register. Nothing where StackCleanupIsMeasured() is false. One thread at a time.
std::optional<MeasuredCall> CallMeasured(const void* function,
                                         const std::vector<std::uint32_t>& arguments,
                                         std::uint32_t stackOffset);

}  // namespace quorbelix::host

// The thunk these rest on, for the tests of the calling convention; defined only where
// StackCleanupIsMeasured() (32-bit x86 with the GNU assembler). Pushes `count` 32-bit `arguments`
// (the first pushed last, so it lies nearest the return address, as the component convention
// wants), with the stack pointer at `stackOffset` modulo 16 at the call instruction, and calls
// `function`. Stores what it returned in EAX in `*result`. Returns the stack pointer after the call
// minus the stack pointer before the pushes: 0 for a function that pops its own arguments,
// -4 * count for one that leaves them to its caller. It restores the stack pointer itself, so a
// wrong function cannot unbalance its caller.
extern "C" std::int32_t QuorbelixCallWithStack(const void* function, const std::uint32_t* arguments,
                                               std::uint32_t count, std::uint32_t stackOffset,
                                               std::uint32_t* result);
