// ISortService, the one service interface the plugin offers. The plugin implements it
// (SortService); the host gets objects from GetCppObject, owns them through AddRef and Release, and
// never frees them itself. Its interface identifier is IID_ISortService.
#pragma once

#include <cstdint>

#include "host_api/unknown.h"
#include "platform/abi.h"

namespace quorbelix {

class ISortService : public IUnknown {
 public:
  // 0. Answers IID_ISortService alone (not even IUnknown's identifier), and takes no reference:
  //    the host's references come from AddRef alone. [any thread]
  // 1 AddRef, 2 Release: from IUnknown; a new object's count is 0. [any thread]

  // 3. Sorts `count` values at `values` in place, smallest first, then writes the report to the
  //    host's log. [any thread] [after init]
  virtual void COMPONENT_CALL Sort(std::int32_t* values, std::int32_t count) = 0;
  // 4. A constant text of the library ("YES , I GET IT"), whatever `value` is; the caller must not
  //    free or change it. [any thread]
  virtual const WideChar* COMPONENT_CALL Acknowledge(void* value) = 0;

 protected:
  ~ISortService() = default;
};

}  // namespace quorbelix
