#include "test_support/unreadable_page.h"

#include <windows.h>

namespace quorbelix::testing {

BytesBeforeUnreadablePage::BytesBeforeUnreadablePage(std::size_t size) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const std::size_t page = system.dwPageSize;
  const std::size_t readable = (size + page - 1) / page * page;
  void* mapping = VirtualAlloc(nullptr, readable + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (mapping == nullptr) return;
  mapping_ = mapping;
  mappingSize_ = readable + page;
  char* const unreadable = static_cast<char*>(mapping) + readable;
  DWORD previous = 0;
  if (!VirtualProtect(unreadable, page, PAGE_NOACCESS, &previous)) return;
  bytes_ = unreadable - size;
}

BytesBeforeUnreadablePage::~BytesBeforeUnreadablePage() {
  // The whole reservation goes at once: size 0 with MEM_RELEASE.
  if (mapping_ != nullptr) VirtualFree(mapping_, 0, MEM_RELEASE);
}

}  // namespace quorbelix::testing
