// The binary conventions every object and export of the contract shares: the calling convention,
// the export marker and the 16-bit wide character. This is the only header that asks which system
// it is built for; everything above it is written once for all systems.
#pragma once

#if defined(_WIN32)
// Component interfaces on 32-bit Windows use __stdcall: the callee pops its arguments and the
// object comes first on the stack. Without it MSVC would use __thiscall for member functions.
#define COMPONENT_CALL __stdcall
// Exports are named by the module-definition file, so nothing is marked in the source.
#define PLUGIN_EXPORT
// Wide text is UTF-16 code units; on Windows that is wchar_t, so the Windows functions take it as
// is.
using WideChar = wchar_t;
#define WIDE_TEXT(text) L##text
#else
// Elsewhere the platform's default convention already passes the object as the first argument.
#define COMPONENT_CALL
// Everything is hidden by default; only what carries this marker (and the version script lists)
// leaves the library.
#define PLUGIN_EXPORT __attribute__((visibility("default")))
using WideChar = char16_t;
#define WIDE_TEXT(text) u##text
#endif

static_assert(sizeof(WideChar) == 2, "wide text is 16-bit code units on every system");
