// The contract's C++ headers beside <windows.h>, with `using namespace quorbelix` (or without,
// QUORBELIX_NO_USING): GUID and HRESULT are the system's own there, so each unqualified name below
// names one type, and a class of the contract's interfaces finds IUnknown as its own. Compiled
// only, on the Windows leg, with <windows.h> before the headers or after (WINDOWS_HEADERS_AFTER).
#if !defined(WINDOWS_HEADERS_AFTER)
#include <windows.h>
#endif

#include "quorbelix/hosting.hpp"
#include "quorbelix/quorbelix.hpp"

#if defined(WINDOWS_HEADERS_AFTER)
#include <windows.h>
#endif

#if !defined(QUORBELIX_NO_USING)
using namespace quorbelix;
using namespace quorbelix::hosting;
#define CONTRACT(name) name
#else
#define CONTRACT(name) quorbelix::name
#endif

static_assert(sizeof(CONTRACT(GUID)) == 16 && sizeof(CONTRACT(HRESULT)) == 4, "the system's own");

namespace {

class Service final : public CONTRACT(ISortService) {
 public:
  CONTRACT(HRESULT)
  QUORBELIX_CALL QueryInterface(const CONTRACT(GUID) * iid, void** out) override {
    if (iid == nullptr || out == nullptr) return E_POINTER;
    if (!CONTRACT(IsEqualGuid)(*iid, CONTRACT(IID_ISortService))) return E_NOINTERFACE;
    *out = static_cast<IUnknown*>(this);  // the class's own IUnknown, the contract's
    return S_OK;
  }
  std::uint32_t QUORBELIX_CALL AddRef() override { return 1; }
  std::uint32_t QUORBELIX_CALL Release() override { return 0; }
  void QUORBELIX_CALL Sort(std::int32_t*, std::int32_t) override {}
  const QuorbelixChar* QUORBELIX_CALL Acknowledge(void*) override { return nullptr; }
};

}  // namespace

CONTRACT(HRESULT) QuerySortService(CONTRACT(GUID) iid) {
  Service service;
  void* out = nullptr;
  return service.QueryInterface(&iid, &out);
}

// The hosting library's names, beside the system's.
bool HostingNamesResolve() {
  CONTRACT(hosting::Host) host;
  const CONTRACT(hosting::Loaded) loaded = CONTRACT(hosting::Load)("plugin.dll", host);
  return loaded.failure.stage == CONTRACT(hosting::LoadStage)::kLoaded &&
         SUCCEEDED(QuerySortService(CONTRACT(IID_ILog)));
}
