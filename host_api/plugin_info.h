// IPluginInfo, the plugin description record. The host implements it, owns it, and passes it to
// GetPluginInfo for the length of that call; the plugin records its texts in it and adds its
// service records. The plugin counts no references on it, so its first three positions are
// unused slots here too.
//
// Every text passed in is a constant of the library, valid for as long as the library is loaded.
#pragma once

#include "host_api/service_info.h"
#include "platform/abi.h"

namespace quorbelix {

class IPluginInfo {
 public:
  virtual void COMPONENT_CALL UnusedSlot0() = 0;  // 0
  virtual void COMPONENT_CALL UnusedSlot1() = 0;  // 1
  virtual void COMPONENT_CALL UnusedSlot2() = 0;  // 2
  // 3. Adds a service record for `serviceId` and fills `*record` with it, carrying one reference
  //    that the plugin releases when it has filled the record. The result is not read.
  virtual void COMPONENT_CALL AddService(const WideChar* serviceId, IServiceInfo** record) = 0;
  virtual void COMPONENT_CALL UnusedSlot4() = 0;   // 4
  virtual void COMPONENT_CALL UnusedSlot5() = 0;   // 5
  virtual void COMPONENT_CALL UnusedSlot6() = 0;   // 6
  virtual void COMPONENT_CALL UnusedSlot7() = 0;   // 7
  virtual void COMPONENT_CALL UnusedSlot8() = 0;   // 8
  virtual void COMPONENT_CALL UnusedSlot9() = 0;   // 9
  virtual void COMPONENT_CALL UnusedSlot10() = 0;  // 10
  virtual void COMPONENT_CALL UnusedSlot11() = 0;  // 11
  virtual void COMPONENT_CALL UnusedSlot12() = 0;  // 12
  virtual void COMPONENT_CALL UnusedSlot13() = 0;  // 13
  virtual void COMPONENT_CALL UnusedSlot14() = 0;  // 14
  virtual void COMPONENT_CALL UnusedSlot15() = 0;  // 15
  virtual void COMPONENT_CALL UnusedSlot16() = 0;  // 16
  // 17 to 25 record one text each; their results are not read.
  virtual void COMPONENT_CALL SetAuthor(const WideChar* text) = 0;       // 17
  virtual void COMPONENT_CALL SetDescription(const WideChar* text) = 0;  // 18
  virtual void COMPONENT_CALL UnusedSlot19() = 0;                        // 19
  virtual void COMPONENT_CALL SetPluginId(const WideChar* text) = 0;     // 20
  virtual void COMPONENT_CALL UnusedSlot21() = 0;                        // 21
  virtual void COMPONENT_CALL SetName(const WideChar* text) = 0;         // 22
  virtual void COMPONENT_CALL UnusedSlot23() = 0;                        // 23
  virtual void COMPONENT_CALL SetVersionText(const WideChar* text) = 0;  // 24
  virtual void COMPONENT_CALL SetVersion(const WideChar* text) = 0;      // 25

 protected:
  ~IPluginInfo() = default;
};

}  // namespace quorbelix
