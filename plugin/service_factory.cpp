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

ISortService* CreateService(const char* identifier) {
  constexpr std::size_t kIdentifierBufferSize = 100;
  if (identifier == nullptr) return nullptr;
  // A text that does not end within the buffer can never be the identifier; looking no further
  // than the buffer's length keeps a long text from being read, let alone widened.
  if (std::memchr(identifier, 0, kIdentifierBufferSize) == nullptr) return nullptr;
  QuorbelixChar wide[kIdentifierBufferSize] = {};
  if (!WidenAnsiText(wide, kIdentifierBufferSize, identifier)) return nullptr;
  if (std::basic_string_view<QuorbelixChar>(wide) != SORT_SERVICE_ID) return nullptr;
  return SortService::Create(&BorrowHeldHost);
}

}  // namespace quorbelix
