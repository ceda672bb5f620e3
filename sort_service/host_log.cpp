#include "sort_service/host_log.h"

#include <cstddef>

#include "platform/uuid_text.h"
#include "quorbelix/quorbelix.hpp"

namespace quorbelix {
namespace {

// IID_ILog, parsed from the log service's identifier text without its braces, as the host's own
// identifier text is the authority for it. All zeros, which no log answers, if it does not parse.
GUID LogInterfaceId() {
  constexpr std::size_t kUuidLength = 36;
  QuorbelixChar braceless[kUuidLength + 1] = {};
  for (std::size_t index = 0; index < kUuidLength; ++index)
    braceless[index] = LOG_SERVICE_ID[index + 1];
  GUID iid = {};
  ParseUuidText(braceless, &iid);
  return iid;
}

}  // namespace

void WithHostLog(IHost& host, void (*write)(ILog& log, void* context), void* context) {
  if (!host.HasService(LOG_SERVICE_ID)) return;
  IUnknown* service = nullptr;
  host.GetService(LOG_SERVICE_ID, &service);
  if (service == nullptr) return;
  const GUID logInterfaceId = LogInterfaceId();
  ILog* log = nullptr;
  service->QueryInterface(&logInterfaceId, reinterpret_cast<void**>(&log));
  if (log != nullptr) {
    write(*log, context);
    log->Release();
  }
  service->Release();
}

}  // namespace quorbelix
