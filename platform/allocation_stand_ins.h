// The stand-ins for the allocation functions that both systems' libraries import, for
// allocation_watch.cpp of each system: each stand-in is numbered, and calls the function its
// import had before (Original) and records the call under its number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/allocation_watch.h"

namespace quorbelix::allocation_stand_ins {

inline constexpr int kMostStandIns = 64;

// What stand-in `index` stands in for: its name, and the function it calls.
void Register(int index, const char* function, void* original);
void* Original(int index);
void Record(int index, AllocationKind kind, const void* block, std::size_t size,
            const void* previous);

template <typename Function>
Function Real(int index) {
  return reinterpret_cast<Function>(Original(index));
}

// malloc, operator new, operator new[].
template <int I>
void* Size(std::size_t size) {
  void* const block = Real<void* (*)(std::size_t)>(I)(size);
  Record(I, AllocationKind::kAllocate, block, size, nullptr);
  return block;
}
// operator new with std::nothrow or an alignment; _aligned_malloc.
template <int I>
void* SizeAndWord(std::size_t size, std::uintptr_t word) {
  void* const block = Real<void* (*)(std::size_t, std::uintptr_t)>(I)(size, word);
  Record(I, AllocationKind::kAllocate, block, size, nullptr);
  return block;
}
// operator new with an alignment and std::nothrow.
template <int I>
void* SizeAndTwoWords(std::size_t size, std::uintptr_t first, std::uintptr_t second) {
  void* const block =
      Real<void* (*)(std::size_t, std::uintptr_t, std::uintptr_t)>(I)(size, first, second);
  Record(I, AllocationKind::kAllocate, block, size, nullptr);
  return block;
}
// aligned_alloc, memalign: the alignment first.
template <int I>
void* WordAndSize(std::uintptr_t word, std::size_t size) {
  void* const block = Real<void* (*)(std::uintptr_t, std::size_t)>(I)(word, size);
  Record(I, AllocationKind::kAllocate, block, size, nullptr);
  return block;
}
template <int I>
void* Calloc(std::size_t count, std::size_t size) {
  void* const block = Real<void* (*)(std::size_t, std::size_t)>(I)(count, size);
  Record(I, AllocationKind::kAllocate, block, count * size, nullptr);
  return block;
}
template <int I>
void* Realloc(void* previous, std::size_t size) {
  void* const block = Real<void* (*)(void*, std::size_t)>(I)(previous, size);
  Record(I, AllocationKind::kReallocate, block, size, previous);
  return block;
}
// free, operator delete, operator delete[].
template <int I>
void Free(void* block) {
  Real<void (*)(void*)>(I)(block);
  Record(I, AllocationKind::kFree, block, 0, nullptr);
}
// operator delete with a size, an alignment or std::nothrow.
template <int I>
void FreeAndWord(void* block, std::uintptr_t word) {
  Real<void (*)(void*, std::uintptr_t)>(I)(block, word);
  Record(I, AllocationKind::kFree, block, 0, nullptr);
}
template <int I>
void FreeAndTwoWords(void* block, std::uintptr_t first, std::uintptr_t second) {
  Real<void (*)(void*, std::uintptr_t, std::uintptr_t)>(I)(block, first, second);
  Record(I, AllocationKind::kFree, block, 0, nullptr);
}
// strdup.
template <int I>
char* Duplicate(const char* text) {
  char* const copy = Real<char* (*)(const char*)>(I)(text);
  Record(I, AllocationKind::kAllocate, copy, copy == nullptr ? 0 : std::strlen(copy) + 1, nullptr);
  return copy;
}
// strndup.
template <int I>
char* DuplicateSome(const char* text, std::size_t most) {
  char* const copy = Real<char* (*)(const char*, std::size_t)>(I)(text, most);
  Record(I, AllocationKind::kAllocate, copy, copy == nullptr ? 0 : std::strlen(copy) + 1, nullptr);
  return copy;
}
// posix_memalign.
template <int I>
int AlignedInto(void** out, std::size_t alignment, std::size_t size) {
  const int result = Real<int (*)(void**, std::size_t, std::size_t)>(I)(out, alignment, size);
  if (result == 0) Record(I, AllocationKind::kAllocate, *out, size, nullptr);
  return result;
}

// One import a system's table names: the symbol, how a person reads it, and its stand-in.
struct StandIn {
  const char* symbol;
  const char* function;
  void* standIn;
};

// Points `*slot`, an import of `symbol`, at its stand-in in `standIns` (a table of `count`, whose
// index is each stand-in's number); returns the function's name, or null when `symbol` is none of
// them. A slot already pointing at a stand-in is left as it is.
const char* Redirect(const StandIn* standIns, int count, const char* symbol, void** slot,
                     bool (*makeWritable)(void** slot));

}  // namespace quorbelix::allocation_stand_ins
