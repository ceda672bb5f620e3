/* Quorbelix: the binary conventions that the C declarations (quorbelix.h) and the C++ ones
 * (quorbelix.hpp) share. Include one of those two; this header holds what both need once: the
 * calling convention, the wide character, the identifiers, and the threading tags.
 *
 * It compiles as C99 and later and as C++11 and later, and includes nothing but <stddef.h> or
 * <stdint.h>. It is the one place of the contract that asks which system it is on. */
#ifndef QUORBELIX_CONVENTIONS_H
#define QUORBELIX_CONVENTIONS_H

/* Every export and every interface operation uses QUORBELIX_CALL and takes its object first.
 * On 32-bit Windows that is __stdcall: the callee pops its arguments (MSVC would otherwise use
 * __thiscall for C++ member functions). Elsewhere the system's default convention already passes
 * the object as the first argument. */
#if defined(_WIN32)
#define QUORBELIX_CALL __stdcall
#else
#define QUORBELIX_CALL
#endif

/* Wide text: zero-terminated UTF-16 code units, compared code unit by code unit. On Windows the
 * code unit is wchar_t, so Windows' own wide functions take the texts as they are.
 * QUORBELIX_TEXT("...") makes a literal of them: L"..." on Windows, u"..." elsewhere, which needs
 * C11 or C++11 (C99 has no 16-bit literal off Windows). */
#if defined(_WIN32)
#include <stddef.h>
typedef wchar_t QuorbelixChar;
#define QUORBELIX_WIDE_LITERAL(text) L##text
#elif defined(__cplusplus)
typedef char16_t QuorbelixChar;
#define QUORBELIX_WIDE_LITERAL(text) u##text
#else
#include <stdint.h>
typedef uint_least16_t QuorbelixChar;
#define QUORBELIX_WIDE_LITERAL(text) u##text
#endif
/* Expands its argument first, so QUORBELIX_TEXT(QUORBELIX_LOG_SERVICE_ID) is a wide literal. */
#define QUORBELIX_TEXT(text) QUORBELIX_WIDE_LITERAL(text)

/* The identifiers: a GUID in braces, 38 characters, compared exactly, so letter case matters
 * ("495a" below is lower case on purpose). As 8-bit literals, the form GetCppObject takes; the
 * host interfaces take QUORBELIX_TEXT(...) of them. */

/* The sort service: its identifier in the self-description, the key of GetCppObject, and in
 * binary the interface identifier of ISortService. */
#define QUORBELIX_SORT_SERVICE_ID "{4208E4A4-F017-495a-81AA-D650DA613F02}"
#define QUORBELIX_IID_ISORTSERVICE_INITIALIZER       \
  {                                                  \
    0x4208E4A4, 0xF017, 0x495a, {                    \
      0x81, 0xAA, 0xD6, 0x50, 0xDA, 0x61, 0x3F, 0x02 \
    }                                                \
  }

/* The plugin itself. */
#define QUORBELIX_PLUGIN_ID "{1B617B6F-E718-4dbf-8893-C3AB61ECD5B0}"

/* The host's log service, and in binary the interface identifier of ILog. */
#define QUORBELIX_LOG_SERVICE_ID "{0E048007-252A-44D7-9536-DDFF813B7408}"
#define QUORBELIX_IID_ILOG_INITIALIZER               \
  {                                                  \
    0x0E048007, 0x252A, 0x44D7, {                    \
      0x95, 0x36, 0xDD, 0xFF, 0x81, 0x3B, 0x74, 0x08 \
    }                                                \
  }

/* The threading tags of the contract's comments:
 *
 *   [any thread]      may be called from several threads at once.
 *   [after init]      the host calls it only between InitializePlugin and UninitializePlugin.
 *   [no Sort running] the host calls it only while no Sort is running.
 *
 * The plugin starts no threads and takes no locks. */

#endif /* QUORBELIX_CONVENTIONS_H */
