// Running out of memory ends plugin-host with one line on standard error and a status of its own,
// wherever it happens: a std::bad_alloc that reaches main is caught there, and one that would end
// the program elsewhere (on another thread, or through a function that may not throw) is told by
// the terminate handler.
#pragma once

namespace quorbelix::validator {

inline constexpr int kOutOfMemoryStatus = 10;

// Writes `prefix` and "out of memory" as one line on standard error and ends the process with
// kOutOfMemoryStatus. `prefix` must live until the process ends.
[[noreturn]] void EndOutOfMemory(const char* prefix);

// From now on, running out of memory is told by `tell`, which must not allocate, in place of the
// line on standard error: in a check's process, whose standard error is the plugin's output.
void TellOutOfMemoryBy(void (*tell)());

// From now on, a std::bad_alloc that ends the program by std::terminate ends it as EndOutOfMemory
// does; any other cause still aborts. [call once, early in main]
void EndOnOutOfMemory(const char* prefix);

}  // namespace quorbelix::validator
