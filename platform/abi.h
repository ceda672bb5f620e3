// The binary conventions every object and export of the contract shares, under the names the
// project's sources use: the calling convention and the 16-bit wide character are the contract's
// own (quorbelix/conventions.h); the export marker is the library's. With that public header, the
// only place that asks which system it is built for.
#pragma once

#include "quorbelix/conventions.h"

#define COMPONENT_CALL QUORBELIX_CALL
#define WIDE_TEXT(text) QUORBELIX_TEXT(text)
using WideChar = QuorbelixChar;

#if defined(_WIN32)
// Exports are named by the module-definition file, so nothing is marked in the source.
#define PLUGIN_EXPORT
#else
// Everything is hidden by default; only what carries this marker (and the version script lists)
// leaves the library.
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif
