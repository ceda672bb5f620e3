// The allocation watch on Windows: the module's import table names each function it imports from
// each DLL, beside the slot the loader filled with its address. Those slots are pointed at the
// stand-ins: the C runtime's (malloc and the like, whichever DLL gives them: msvcrt, the UCRT's
// api-ms-win-crt-heap, a Visual C++ runtime), C++'s operator new and delete where a DLL of the C++
// runtime gives them, and the heap functions of the system.
#include "platform/allocation_watch.h"

#include <windows.h>

#include <cstdint>
#include <set>

#include "platform/allocation_stand_ins.h"

namespace quorbelix {
namespace {

using namespace allocation_stand_ins;

template <typename Function>
Function RealFunction(int index) {
  return reinterpret_cast<Function>(Original(index));
}

template <int I>
LPVOID WINAPI WatchedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
  void* const block = RealFunction<decltype(&HeapAlloc)>(I)(heap, flags, size);
  Record(I, AllocationKind::kAllocate, block, size, nullptr);
  return block;
}
template <int I>
LPVOID WINAPI WatchedHeapReAlloc(HANDLE heap, DWORD flags, LPVOID previous, SIZE_T size) {
  void* const block = RealFunction<decltype(&HeapReAlloc)>(I)(heap, flags, previous, size);
  Record(I, AllocationKind::kReallocate, block, size, previous);
  return block;
}
template <int I>
BOOL WINAPI WatchedHeapFree(HANDLE heap, DWORD flags, LPVOID block) {
  const BOOL freed = RealFunction<decltype(&HeapFree)>(I)(heap, flags, block);
  Record(I, AllocationKind::kFree, block, 0, nullptr);
  return freed;
}
// LocalAlloc and GlobalAlloc.
template <int I>
HLOCAL WINAPI WatchedFlagsAndSize(UINT flags, SIZE_T size) {
  HLOCAL const block = RealFunction<decltype(&LocalAlloc)>(I)(flags, size);
  Record(I, AllocationKind::kAllocate, block, size, nullptr);
  return block;
}
// LocalFree and GlobalFree.
template <int I>
HLOCAL WINAPI WatchedHandleFree(HLOCAL block) {
  HLOCAL const left = RealFunction<decltype(&LocalFree)>(I)(block);
  Record(I, AllocationKind::kFree, block, 0, nullptr);
  return left;
}
template <int I>
LPVOID WINAPI WatchedVirtualAlloc(LPVOID at, SIZE_T size, DWORD type, DWORD protection) {
  void* const block = RealFunction<decltype(&VirtualAlloc)>(I)(at, size, type, protection);
  Record(I, AllocationKind::kAllocate, block, size, nullptr);
  return block;
}
template <int I>
BOOL WINAPI WatchedVirtualFree(LPVOID block, SIZE_T size, DWORD type) {
  const BOOL freed = RealFunction<decltype(&VirtualFree)>(I)(block, size, type);
  Record(I, AllocationKind::kFree, block, 0, nullptr);
  return freed;
}
// ntdll's RtlAllocateHeap, RtlReAllocateHeap and RtlFreeHeap, declared here as the SDK leaves them.
template <int I>
PVOID NTAPI WatchedRtlAllocateHeap(PVOID heap, ULONG flags, SIZE_T size) {
  void* const block = RealFunction<PVOID(NTAPI*)(PVOID, ULONG, SIZE_T)>(I)(heap, flags, size);
  Record(I, AllocationKind::kAllocate, block, size, nullptr);
  return block;
}
template <int I>
PVOID NTAPI WatchedRtlReAllocateHeap(PVOID heap, ULONG flags, PVOID previous, SIZE_T size) {
  void* const block =
      RealFunction<PVOID(NTAPI*)(PVOID, ULONG, PVOID, SIZE_T)>(I)(heap, flags, previous, size);
  Record(I, AllocationKind::kReallocate, block, size, previous);
  return block;
}
template <int I>
BOOLEAN NTAPI WatchedRtlFreeHeap(PVOID heap, ULONG flags, PVOID block) {
  const BOOLEAN freed = RealFunction<BOOLEAN(NTAPI*)(PVOID, ULONG, PVOID)>(I)(heap, flags, block);
  Record(I, AllocationKind::kFree, block, 0, nullptr);
  return freed;
}
template <int I>
LPVOID WINAPI WatchedCoTaskMemAlloc(SIZE_T size) {
  void* const block = RealFunction<LPVOID(WINAPI*)(SIZE_T)>(I)(size);
  Record(I, AllocationKind::kAllocate, block, size, nullptr);
  return block;
}
template <int I>
void WINAPI WatchedCoTaskMemFree(LPVOID block) {
  RealFunction<void(WINAPI*)(LPVOID)>(I)(block);
  Record(I, AllocationKind::kFree, block, 0, nullptr);
}
template <int I>
wchar_t* WatchedWideDuplicate(const wchar_t* text) {
  wchar_t* const copy = RealFunction<wchar_t* (*)(const wchar_t*)>(I)(text);
  Record(I, AllocationKind::kAllocate, copy, copy == nullptr ? 0 : (lstrlenW(copy) + 1) * 2,
         nullptr);
  return copy;
}

template <typename Function>
void* Entry(Function function) {
  return reinterpret_cast<void*>(function);
}

const StandIn kStandIns[] = {
    {"malloc", "malloc", Entry(&Size<0>)},
    {"calloc", "calloc", Entry(&Calloc<1>)},
    {"realloc", "realloc", Entry(&Realloc<2>)},
    {"free", "free", Entry(&Free<3>)},
    {"_aligned_malloc", "_aligned_malloc", Entry(&SizeAndWord<4>)},
    {"_aligned_free", "_aligned_free", Entry(&Free<5>)},
    {"_strdup", "_strdup", Entry(&Duplicate<6>)},
    {"strdup", "strdup", Entry(&Duplicate<7>)},
    {"_wcsdup", "_wcsdup", Entry(&WatchedWideDuplicate<8>)},
    {"_Znwj", "operator new", Entry(&Size<9>)},
    {"_Znaj", "operator new[]", Entry(&Size<10>)},
    {"_ZnwjRKSt9nothrow_t", "operator new", Entry(&SizeAndWord<11>)},
    {"_ZnajRKSt9nothrow_t", "operator new[]", Entry(&SizeAndWord<12>)},
    {"_ZdlPv", "operator delete", Entry(&Free<13>)},
    {"_ZdaPv", "operator delete[]", Entry(&Free<14>)},
    {"_ZdlPvj", "operator delete", Entry(&FreeAndWord<15>)},
    {"_ZdaPvj", "operator delete[]", Entry(&FreeAndWord<16>)},
    {"HeapAlloc", "HeapAlloc", Entry(&WatchedHeapAlloc<17>)},
    {"HeapReAlloc", "HeapReAlloc", Entry(&WatchedHeapReAlloc<18>)},
    {"HeapFree", "HeapFree", Entry(&WatchedHeapFree<19>)},
    {"LocalAlloc", "LocalAlloc", Entry(&WatchedFlagsAndSize<20>)},
    {"LocalFree", "LocalFree", Entry(&WatchedHandleFree<21>)},
    {"GlobalAlloc", "GlobalAlloc", Entry(&WatchedFlagsAndSize<22>)},
    {"GlobalFree", "GlobalFree", Entry(&WatchedHandleFree<23>)},
    {"VirtualAlloc", "VirtualAlloc", Entry(&WatchedVirtualAlloc<24>)},
    {"VirtualFree", "VirtualFree", Entry(&WatchedVirtualFree<25>)},
    {"RtlAllocateHeap", "RtlAllocateHeap", Entry(&WatchedRtlAllocateHeap<26>)},
    {"RtlReAllocateHeap", "RtlReAllocateHeap", Entry(&WatchedRtlReAllocateHeap<27>)},
    {"RtlFreeHeap", "RtlFreeHeap", Entry(&WatchedRtlFreeHeap<28>)},
    {"CoTaskMemAlloc", "CoTaskMemAlloc", Entry(&WatchedCoTaskMemAlloc<29>)},
    {"CoTaskMemFree", "CoTaskMemFree", Entry(&WatchedCoTaskMemFree<30>)},
};
constexpr int kStandInCount = sizeof kStandIns / sizeof kStandIns[0];
static_assert(kStandInCount <= kMostStandIns);

// The import table lies in a page the loader leaves read-only; it stays writable from here on.
bool MakeWritable(void** slot) {
  DWORD previous = 0;
  return VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous) != 0;
}

}  // namespace

std::vector<std::string> WatchAllocations(void* library, std::string* why) {
  const auto* const base = static_cast<const unsigned char*>(library);
  const auto* const dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (base == nullptr || dos->e_magic != IMAGE_DOS_SIGNATURE) {
    *why = "the library's image cannot be read";
    return {};
  }
  const auto* const nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::set<std::string> watched;
  if (nt->Signature == IMAGE_NT_SIGNATURE && imports.VirtualAddress != 0) {
    for (const auto* from =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         from->Name != 0; ++from) {
      // Without the names beside the slots (an image bound ahead) nothing can be told by name.
      if (from->OriginalFirstThunk == 0) continue;
      const auto* name = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + from->OriginalFirstThunk);
      auto* slot =
          reinterpret_cast<IMAGE_THUNK_DATA*>(const_cast<unsigned char*>(base) + from->FirstThunk);
      for (; name->u1.AddressOfData != 0; ++name, ++slot) {
        if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
        const auto* byName =
            reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
        const char* const function =
            Redirect(kStandIns, kStandInCount, reinterpret_cast<const char*>(byName->Name),
                     reinterpret_cast<void**>(&slot->u1.Function), &MakeWritable);
        if (function != nullptr) watched.insert(function);
      }
    }
  }
  if (watched.empty()) {
    *why =
        "the library imports none of the allocation functions the check can watch (malloc, "
        "HeapAlloc and the like): its allocator, if it has one, is linked into it";
  }
  return std::vector<std::string>(watched.begin(), watched.end());
}

}  // namespace quorbelix
