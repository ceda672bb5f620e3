// IHost, the host application as the plugin sees it. The host implements it and hands it to
// InitializePlugin; the plugin takes one reference there and gives it back in UninitializePlugin.
// The plugin uses it only to reach the host's services (the log service, for the sort report).
//
// The host's table has more operations than the plugin uses; those stand here as unused slots so
// that each operation the plugin calls sits at its position. Never add an overload: compilers do
// not agree on the order in which they lay overloads out.
#pragma once

#include <cstdint>

#include "host_api/unknown.h"
#include "platform/abi.h"

namespace quorbelix {

class IHost : public IUnknown {
 public:
  // 0 QueryInterface, 1 AddRef, 2 Release: from IUnknown.
  virtual void COMPONENT_CALL UnusedSlot3() = 0;  // 3
  virtual void COMPONENT_CALL UnusedSlot4() = 0;  // 4
  virtual void COMPONENT_CALL UnusedSlot5() = 0;  // 5
  virtual void COMPONENT_CALL UnusedSlot6() = 0;  // 6
  virtual void COMPONENT_CALL UnusedSlot7() = 0;  // 7
  // 8. Fills `*service` with the service named by `serviceId` (a braced identifier text), carrying
  //    one reference that the caller releases, or leaves it as it was. The result is not read.
  //    [any thread]
  virtual void COMPONENT_CALL GetService(const WideChar* serviceId, IUnknown** service) = 0;
  virtual void COMPONENT_CALL UnusedSlot9() = 0;   // 9
  virtual void COMPONENT_CALL UnusedSlot10() = 0;  // 10
  // 11. Nonzero when the service named by `serviceId` can be had. Only this one byte of the
  //     answer is read. [any thread]
  virtual std::uint8_t COMPONENT_CALL HasService(const WideChar* serviceId) = 0;
};

}  // namespace quorbelix
