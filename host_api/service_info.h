// IServiceInfo, the description record of one service a plugin offers. The host implements it and
// hands it out from IPluginInfo::AddService with one reference for the plugin, which records its
// texts and then releases it; after that the plugin keeps no pointer to it.
//
// Every text passed in is a constant of the library, valid for as long as the library is loaded.
#pragma once

#include "host_api/unknown.h"
#include "platform/abi.h"

namespace quorbelix {

class IServiceInfo : public IUnknown {
 public:
  // 0 QueryInterface, 1 AddRef, 2 Release: from IUnknown.
  virtual void COMPONENT_CALL UnusedSlot3() = 0;   // 3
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
  virtual void COMPONENT_CALL UnusedSlot17() = 0;  // 17
  virtual void COMPONENT_CALL UnusedSlot18() = 0;  // 18
  virtual void COMPONENT_CALL UnusedSlot19() = 0;  // 19
  // 20 to 31 record one text each; their results are not read.
  virtual void COMPONENT_CALL SetAuthor(const WideChar* text) = 0;         // 20
  virtual void COMPONENT_CALL UnusedSlot21() = 0;                          // 21
  virtual void COMPONENT_CALL SetDescription(const WideChar* text) = 0;    // 22
  virtual void COMPONENT_CALL UnusedSlot23() = 0;                          // 23
  virtual void COMPONENT_CALL UnusedSlot24() = 0;                          // 24
  virtual void COMPONENT_CALL UnusedSlot25() = 0;                          // 25
  virtual void COMPONENT_CALL UnusedSlot26() = 0;                          // 26
  virtual void COMPONENT_CALL UnusedSlot27() = 0;                          // 27
  virtual void COMPONENT_CALL UnusedSlot28() = 0;                          // 28
  virtual void COMPONENT_CALL SetInterfaceName(const WideChar* text) = 0;  // 29
  virtual void COMPONENT_CALL UnusedSlot30() = 0;                          // 30
  virtual void COMPONENT_CALL SetVersion(const WideChar* text) = 0;        // 31
};

}  // namespace quorbelix
