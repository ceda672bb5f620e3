/* The C declarations' layout, checked as C at compile time. Built on Windows also with the
 * system's headers included before it (WINDOWS_HEADERS_BEFORE) and after it
 * (WINDOWS_HEADERS_AFTER), where GUID, HRESULT and IUnknown are the system's own. */
#ifdef WINDOWS_HEADERS_BEFORE
#include <unknwn.h>
#include <windows.h>
#endif
#include "quorbelix/quorbelix.h"
#ifdef WINDOWS_HEADERS_AFTER
#include <unknwn.h>
#include <windows.h>
#endif

#include "tests/header_layout.h"

/* IUnknown's C table: C++ has none, its IUnknown being a class there. */
AT(IUnknownVtbl, QueryInterface, 0);
AT(IUnknownVtbl, AddRef, 1);
AT(IUnknownVtbl, Release, 2);
POSITIONS(IUnknownVtbl, 3);
LAYOUT_ASSERT(sizeof(ULONG) == 4, "a reference count is 32-bit");

/* The result codes keep Windows' numbers. */
LAYOUT_ASSERT(S_OK == 0 && E_NOINTERFACE == (HRESULT)0x80004002UL &&
                  E_POINTER == (HRESULT)0x80004003UL,
              "Windows' result codes");
