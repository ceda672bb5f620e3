// Whether an export cleans up its own argument, as the component calling convention requires where
// callee and caller could disagree (32-bit Windows, __stdcall). A function built with caller
// cleanup (__cdecl) instead leaves its argument on the stack; called as __stdcall it shifts the
// caller's stack by one argument on every call.
#pragma once

#include <cstddef>
#include <optional>

namespace quorbelix::host {

// Whether this build's calling convention has callee cleanup that can be measured.
bool StackCleanupIsMeasured();

// Calls `function` with its one pointer-sized argument and returns by how many bytes the stack
// pointer differs afterwards from where it was before the argument was pushed: 0 for callee
// cleanup, -4 for a caller-cleanup function. Nothing where StackCleanupIsMeasured() is false.
std::optional<std::ptrdiff_t> StackShiftAfterCall(void* function, void* argument);

}  // namespace quorbelix::host
