// A few bytes that end exactly where a page that cannot be read begins, for showing that code
// reads no further than it may: the first byte past them faults at once, on every system. The
// memory is mapped from the system directly, so no allocator's slack lies after it.
//
// Ownership: the object owns the mapping and unmaps it when it goes. Not thread-safe.
#pragma once

#include <cstddef>

namespace quorbelix::testing {

class BytesBeforeUnreadablePage {
 public:
  explicit BytesBeforeUnreadablePage(std::size_t size);
  BytesBeforeUnreadablePage(const BytesBeforeUnreadablePage&) = delete;
  BytesBeforeUnreadablePage& operator=(const BytesBeforeUnreadablePage&) = delete;
  ~BytesBeforeUnreadablePage();

  // `size` readable and writable bytes, the last of them just before the unreadable page; null
  // when the system gave no memory.
  char* data() const { return bytes_; }

 private:
  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
  char* bytes_ = nullptr;
};

}  // namespace quorbelix::testing
