// GUID, the 16-byte binary identifier of an interface, in Windows' layout on every system.
#pragma once

#include <cstdint>
#include <cstring>

namespace quorbelix {

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes with no padding");

// Identifiers are compared byte for byte, as COM's IsEqualGUID does.
inline bool IsEqualGuid(const GUID& left, const GUID& right) {
  return std::memcmp(&left, &right, sizeof(GUID)) == 0;
}

}  // namespace quorbelix
