// Whether an export cleans up its own argument, as the component calling convention requires where
// callee and caller could disagree (32-bit Windows, __stdcall). A function built with caller
// cleanup (__cdecl) instead leaves its argument on the stack; called as __stdcall it shifts the
// caller's stack by one argument on every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorbelix::host {

// Whether this build's calling convention has callee cleanup that can be measured.
bool StackCleanupIsMeasured();

// Calls `function` with its one pointer-sized argument and returns by how many bytes the stack
// pointer differs afterwards from where it was before the argument was pushed: 0 for callee
// cleanup, -4 for a caller-cleanup function. Nothing where StackCleanupIsMeasured() is false.
std::optional<std::ptrdiff_t> StackShiftAfterCall(void* function, void* argument);

}  // namespace quorbelix::host

// The thunk both rest on, for the tests of the calling convention; defined only where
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
