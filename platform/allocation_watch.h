// Seeing what one loaded library allocates and gives back. Its imports of the allocation functions
// (the C runtime's malloc and the like, C++'s operator new and delete, and on Windows the heap's,
// HeapAlloc and the like) are pointed at stand-ins that call the function the import had and,
// while recording is on, record the call. Only the calls the library makes through its own
// imports are seen: an allocator linked into it whole, or reached some other way, is not.
//
// Threading: the stand-ins may be called from any thread; recording is switched on and off, and
// read, by one thread while no other calls the library.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quorbelix {

enum class AllocationKind { kAllocate, kReallocate, kFree };

struct AllocationEvent {
  const char* function;  // as a person reads it: "malloc", "operator new", "HeapFree"
  AllocationKind kind;
  const void* block;     // the block given (kAllocate, kReallocate) or given back (kFree)
  std::size_t size;      // of the block given
  const void* previous;  // for kReallocate, the block it was given
};

// Points the imports of `library` (a handle from OpenDynamicLibrary) at the stand-ins. Returns the
// names of the functions it imports that are now watched, or none with `*why` saying why (it
// imports none of them, or its image cannot be read). Watching a library twice changes nothing.
std::vector<std::string> WatchAllocations(void* library, std::string* why);

inline constexpr std::size_t kRecordedAllocationLimit = 4096;

// While on, every call through a watched import is recorded, the first kRecordedAllocationLimit
// in full; RecordedAllocations tells how many more there were.
void RecordAllocations(bool on);
std::vector<AllocationEvent> RecordedAllocations(std::size_t* beyondLimit);
void ClearRecordedAllocations();

}  // namespace quorbelix
