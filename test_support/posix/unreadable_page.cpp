#include "test_support/unreadable_page.h"

#include <sys/mman.h>
#include <unistd.h>

namespace quorbelix::testing {

BytesBeforeUnreadablePage::BytesBeforeUnreadablePage(std::size_t size) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t readable = (size + page - 1) / page * page;
  void* mapping =
      mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return;
  mapping_ = mapping;
  mappingSize_ = readable + page;
  char* const unreadable = static_cast<char*>(mapping) + readable;
  if (mprotect(unreadable, page, PROT_NONE) != 0) return;
  bytes_ = unreadable - size;
}

BytesBeforeUnreadablePage::~BytesBeforeUnreadablePage() {
  if (mapping_ != nullptr) munmap(mapping_, mappingSize_);
}

}  // namespace quorbelix::testing
