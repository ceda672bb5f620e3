#include "plugin/service_factory.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/wide_text.h"
#include "plugin/host_reference.h"
#include "quorbelix/quorbelix.hpp"
#include "sort_service/sort_service.h"

namespace quorbelix {
namespace {

IHost* BorrowHeldHost() {
  return HeldHost().Get();
}

}  // namespace

bool NamesSortService(const char* identifier) {
  constexpr std::size_t kIdentifierBufferSize = 100;
  if (identifier == nullptr) return false;
  // A text that does not end within the buffer can never be the identifier; looking no further
  // than the buffer's length keeps a long text from being read, let alone widened.
  if (std::memchr(identifier, 0, kIdentifierBufferSize) == nullptr) return false;
  QuorbelixChar wide[kIdentifierBufferSize] = {};
  if (!WidenAnsiText(wide, kIdentifierBufferSize, identifier)) return false;
  return std::basic_string_view<QuorbelixChar>(wide) == SORT_SERVICE_ID;
}

ISortService* CreateService(const char* identifier) {
  if (!NamesSortService(identifier)) return nullptr;
  return SortService::Create(&BorrowHeldHost);
}

}  // namespace quorbelix
