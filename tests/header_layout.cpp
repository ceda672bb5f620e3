// The C and C++ declarations together in one C++ translation unit: they must not clash, the C
// layout is checked as C++ too, and the C++ interfaces are one table pointer each. Built on Windows
// also with the system's headers before (WINDOWS_HEADERS_BEFORE) and after (WINDOWS_HEADERS_AFTER).
#ifdef WINDOWS_HEADERS_BEFORE
#include <unknwn.h>
#include <windows.h>
#endif
#include "quorbelix/quorbelix.h"
#include "quorbelix/quorbelix.hpp"
#ifdef WINDOWS_HEADERS_AFTER
#include <unknwn.h>
#include <windows.h>
#endif

#include "tests/header_layout.h"

static_assert(sizeof(quorbelix::IUnknown) == sizeof(void*) &&
                  sizeof(quorbelix::IHost) == sizeof(void*) &&
                  sizeof(quorbelix::IPluginInfo) == sizeof(void*) &&
                  sizeof(quorbelix::IServiceInfo) == sizeof(void*) &&
                  sizeof(quorbelix::ILog) == sizeof(void*) &&
                  sizeof(quorbelix::ISortService) == sizeof(void*),
              "a C++ interface is its table pointer alone");
static_assert(sizeof(quorbelix::GUID) == sizeof(GUID), "both GUIDs are 16 bytes");

namespace quorbelix {
// The result codes, written unqualified as the header asks, mean Windows' numbers whether they
// are the header's constants or <windows.h>'s macros.
static_assert(S_OK == 0 && E_NOINTERFACE == static_cast<HRESULT>(0x80004002u) &&
                  E_POINTER == static_cast<HRESULT>(0x80004003u),
              "Windows' result codes");
}  // namespace quorbelix
