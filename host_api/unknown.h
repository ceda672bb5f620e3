// IUnknown, the base of every interface on which references are counted. An object begins its
// table with these three operations, in this order, at positions 0, 1 and 2.
//
// The declaration has no data, no overloads and no virtual destructor (which would spend table
// positions); nobody deletes an object through it, only through Release.
#pragma once

#include <cstdint>

#include "host_api/guid.h"
#include "host_api/result.h"
#include "platform/abi.h"

namespace quorbelix {

class IUnknown {
 public:
  // 0. Fills `*out` with the interface named by `*iid` and returns S_OK, or returns
  //    E_NOINTERFACE. Whether it takes a reference is the interface's own rule. [any thread]
  virtual HRESULT COMPONENT_CALL QueryInterface(const GUID* iid, void** out) = 0;
  // 1. Takes one reference; returns the count after the increment. [any thread]
  virtual std::uint32_t COMPONENT_CALL AddRef() = 0;
  // 2. Gives one reference back; the object frees itself when the count reaches 0. [any thread]
  virtual std::uint32_t COMPONENT_CALL Release() = 0;

 protected:
  ~IUnknown() = default;
};

}  // namespace quorbelix
