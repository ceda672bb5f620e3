// ILog, the host's log. The plugin gets it by QueryInterface with IID_ILog on the object that
// IHost::GetService gives for LOG_SERVICE_ID; that query carries its own reference, which the
// plugin releases before it releases the service object.
#pragma once

#include "host_api/unknown.h"
#include "platform/abi.h"

namespace quorbelix {

class ILog : public IUnknown {
 public:
  // 0 QueryInterface, 1 AddRef, 2 Release: from IUnknown.
  // 3. Writes `text` as one line of the host's log. The result is not read. [any thread]
  virtual void COMPONENT_CALL Write(const WideChar* text) = 0;
};

}  // namespace quorbelix
