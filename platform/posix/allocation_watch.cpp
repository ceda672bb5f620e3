// The allocation watch on ELF systems: the library's relocations name the symbols it imports, and
// each points at a slot of its global offset table that holds the function's address (bound at
// load: OpenDynamicLibrary loads with RTLD_NOW). Those slots are pointed at the stand-ins.
#include "platform/allocation_watch.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "platform/allocation_stand_ins.h"

namespace quorbelix {
namespace {

using namespace allocation_stand_ins;

// The Itanium C++ names of operator new and delete, with size_t as unsigned long (m) or unsigned
// int (j).
#define QUORBELIX_SIZE_MANGLED(prefix, suffix) \
  (sizeof(std::size_t) == 8 ? prefix "m" suffix : prefix "j" suffix)

const StandIn kStandIns[] = {
    {"malloc", "malloc", reinterpret_cast<void*>(&Size<0>)},
    {"calloc", "calloc", reinterpret_cast<void*>(&Calloc<1>)},
    {"realloc", "realloc", reinterpret_cast<void*>(&Realloc<2>)},
    {"free", "free", reinterpret_cast<void*>(&Free<3>)},
    {"aligned_alloc", "aligned_alloc", reinterpret_cast<void*>(&WordAndSize<4>)},
    {"memalign", "memalign", reinterpret_cast<void*>(&WordAndSize<5>)},
    {"posix_memalign", "posix_memalign", reinterpret_cast<void*>(&AlignedInto<6>)},
    {"strdup", "strdup", reinterpret_cast<void*>(&Duplicate<7>)},
    {"strndup", "strndup", reinterpret_cast<void*>(&DuplicateSome<8>)},
    {QUORBELIX_SIZE_MANGLED("_Znw", ""), "operator new", reinterpret_cast<void*>(&Size<9>)},
    {QUORBELIX_SIZE_MANGLED("_Zna", ""), "operator new[]", reinterpret_cast<void*>(&Size<10>)},
    {QUORBELIX_SIZE_MANGLED("_Znw", "RKSt9nothrow_t"), "operator new",
     reinterpret_cast<void*>(&SizeAndWord<11>)},
    {QUORBELIX_SIZE_MANGLED("_Zna", "RKSt9nothrow_t"), "operator new[]",
     reinterpret_cast<void*>(&SizeAndWord<12>)},
    {QUORBELIX_SIZE_MANGLED("_Znw", "St11align_val_t"), "operator new",
     reinterpret_cast<void*>(&SizeAndWord<13>)},
    {QUORBELIX_SIZE_MANGLED("_Zna", "St11align_val_t"), "operator new[]",
     reinterpret_cast<void*>(&SizeAndWord<14>)},
    {QUORBELIX_SIZE_MANGLED("_Znw", "St11align_val_tRKSt9nothrow_t"), "operator new",
     reinterpret_cast<void*>(&SizeAndTwoWords<15>)},
    {QUORBELIX_SIZE_MANGLED("_Zna", "St11align_val_tRKSt9nothrow_t"), "operator new[]",
     reinterpret_cast<void*>(&SizeAndTwoWords<16>)},
    {"_ZdlPv", "operator delete", reinterpret_cast<void*>(&Free<17>)},
    {"_ZdaPv", "operator delete[]", reinterpret_cast<void*>(&Free<18>)},
    {QUORBELIX_SIZE_MANGLED("_ZdlPv", ""), "operator delete",
     reinterpret_cast<void*>(&FreeAndWord<19>)},
    {QUORBELIX_SIZE_MANGLED("_ZdaPv", ""), "operator delete[]",
     reinterpret_cast<void*>(&FreeAndWord<20>)},
    {"_ZdlPvRKSt9nothrow_t", "operator delete", reinterpret_cast<void*>(&FreeAndWord<21>)},
    {"_ZdaPvRKSt9nothrow_t", "operator delete[]", reinterpret_cast<void*>(&FreeAndWord<22>)},
    {"_ZdlPvSt11align_val_t", "operator delete", reinterpret_cast<void*>(&FreeAndWord<23>)},
    {"_ZdaPvSt11align_val_t", "operator delete[]", reinterpret_cast<void*>(&FreeAndWord<24>)},
    {QUORBELIX_SIZE_MANGLED("_ZdlPv", "St11align_val_t"), "operator delete",
     reinterpret_cast<void*>(&FreeAndTwoWords<25>)},
    {QUORBELIX_SIZE_MANGLED("_ZdaPv", "St11align_val_t"), "operator delete[]",
     reinterpret_cast<void*>(&FreeAndTwoWords<26>)},
};
constexpr int kStandInCount = sizeof kStandIns / sizeof kStandIns[0];
// The row index is used directly in the arrays of originals and names, which hold kMostStandIns
// entries; a longer table would write past their end.
static_assert(kStandInCount <= kMostStandIns);

// Redirect calls this just before it writes a slot, and gives the slot up when it returns false.
bool MakeWritable(void** slot) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // mprotect takes only a page-aligned start, so the low bits are cleared: with 4096-byte pages, a
  // slot at 0x7F1238 gives 0x7F1000. The mask relies on the page size being a power of two.
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(slot) & ~(page - 1);
  // A slot made read-only after binding (RELRO) stays writable from here on.
  return mprotect(reinterpret_cast<void*>(start), page, PROT_READ | PROT_WRITE) == 0;
}

#if UINTPTR_MAX > 0xFFFFFFFFu
// A relocation packs its symbol index and its type into one field. Here the index is the upper 32
// bits: 0x0000000500000007 gives symbol 5.
std::size_t SymbolOf(std::uint64_t info) {
  return ELF64_R_SYM(info);
}
#else
// The 32-bit layout keeps the type in the low 8 bits, so 0x507 gives symbol 5.
std::size_t SymbolOf(std::uint32_t info) {
  return ELF32_R_SYM(info);
}
#endif

}  // namespace

// Works in two passes: the dynamic section is read to its end for the tables' addresses and sizes,
// then the relocations are walked and each named slot is offered to Redirect. *why is written only
// when the result is empty.
std::vector<std::string> WatchAllocations(void* library, std::string* why) {
  link_map* map = nullptr;
  if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
    *why = "the library's image cannot be read";
    return {};
  }
  // What the loader added to the addresses in the file; relocation offsets need it as well.
  const ElfW(Addr) base = map->l_addr;
  // Some loaders leave the dynamic section's addresses relative to the base; glibc makes them
  // absolute.
  const auto address = [base](ElfW(Addr) value) { return value < base ? value + base : value; };
  const ElfW(Sym)* symbols = nullptr;
  const char* names = nullptr;
  ElfW(Addr) plt = 0, rela = 0;
  std::size_t pltSize = 0, relaSize = 0;
  bool pltIsRela = true;
  // The section carries no length; DT_NULL ends it. Its entries may come in any order, so nothing
  // is used until the loop is done.
  for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
    switch (entry->d_tag) {
      case DT_SYMTAB:
        symbols = reinterpret_cast<const ElfW(Sym)*>(address(entry->d_un.d_ptr));
        break;
      case DT_STRTAB:
        names = reinterpret_cast<const char*>(address(entry->d_un.d_ptr));
        break;
      case DT_JMPREL:
        plt = address(entry->d_un.d_ptr);
        break;
      case DT_PLTRELSZ:
        // Sizes are in bytes, and the walks below divide by the entry size: 240 bytes of 24-byte
        // entries are 10 relocations.
        pltSize = entry->d_un.d_val;
        break;
      case DT_PLTREL:
        pltIsRela = entry->d_un.d_val == DT_RELA;
        break;
      case DT_RELA:
        rela = address(entry->d_un.d_ptr);
        break;
      case DT_RELASZ:
        relaSize = entry->d_un.d_val;
        break;
      default:
        break;
    }
  }
  if (symbols == nullptr || names == nullptr) {
    *why = "the library has no dynamic symbol table";
    return {};
  }
  // Several symbols share one readable name, such as the plain, nothrow and aligned forms of
  // operator new; the set lists it once.
  std::set<std::string> watched;
  const auto visit = [&](std::size_t symbol, ElfW(Addr) offset) {
    const char* const name = names + symbols[symbol].st_name;
    // Index 0 is ELF's reserved empty symbol, carried by relocations that refer to no symbol, such
    // as those that only add the base.
    if (symbol == 0 || *name == 0) return;
    void** const slot = reinterpret_cast<void**>(base + offset);
    // Null means either a symbol outside the table or a slot that could not be changed, so neither
    // is reported as watched. A slot redirected earlier still returns its name, which keeps the
    // result the same on a second call.
    const char* const function = Redirect(kStandIns, kStandInCount, name, slot, &MakeWritable);
    if (function != nullptr) watched.insert(function);
  };
  const auto visitRela = [&](ElfW(Addr) table, std::size_t size) {
    const auto* entries = reinterpret_cast<const ElfW(Rela)*>(table);
    // A table the library lacks has address 0 and is skipped here.
    for (std::size_t index = 0; table != 0 && index < size / sizeof(ElfW(Rela)); ++index) {
      if (entries[index].r_addend == 0)
        visit(SymbolOf(entries[index].r_info), entries[index].r_offset);
    }
  };
  // These entries have no addend field to test; the walk is used for the PLT's slots alone, which
  // hold plain function addresses.
  const auto visitRel = [&](ElfW(Addr) table, std::size_t size) {
    const auto* entries = reinterpret_cast<const ElfW(Rel)*>(table);
    for (std::size_t index = 0; table != 0 && index < size / sizeof(ElfW(Rel)); ++index) {
      visit(SymbolOf(entries[index].r_info), entries[index].r_offset);
    }
  };
  // The PLT's table can be in either format, as DT_PLTREL tells; reading it with the wrong entry
  // size would yield false offsets and symbols.
  if (pltIsRela) {
    visitRela(plt, pltSize);
  } else {
    visitRel(plt, pltSize);
  }
  // The other relocations: those of a function's address taken as data. Where they carry no addend
  // (REL, on 32-bit x86) the slot holds more than the address alone, so only the PLT's are read.
  visitRela(rela, relaSize);
  if (watched.empty()) {
    *why =
        "the library imports none of the allocation functions the check can watch (malloc, "
        "operator new and the like): its allocator, if it has one, is its own";
  }
  return std::vector<std::string>(watched.begin(), watched.end());
}

}  // namespace quorbelix
