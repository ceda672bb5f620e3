#include "platform/uuid_text.h"

#include <windows.h>

#include <rpc.h>

#include <cstring>

namespace quorbelix {

static_assert(sizeof(::UUID) == sizeof(GUID), "the binary identifier is Windows' UUID");

bool ParseUuidText(const QuorbelixChar* text, GUID* out) {
  ::UUID parsed;
  // UuidFromStringW takes a non-const pointer but does not write through it.
  if (UuidFromStringW(reinterpret_cast<RPC_WSTR>(const_cast<QuorbelixChar*>(text)), &parsed) !=
      RPC_S_OK) {
    return false;
  }
  std::memcpy(out, &parsed, sizeof parsed);
  return true;
}

}  // namespace quorbelix
