// The binary conventions every object and export of the contract shares: the calling convention
// (QUORBELIX_CALL) and the 16-bit wide character (QuorbelixChar, QUORBELIX_TEXT) are the
// contract's own, from its public header; the export marker is the library's. With that public
// header, the only place that asks which system it is built for.
#pragma once

#include "quorbelix/conventions.h"

#if defined(_WIN32)
// Exports are named by the module-definition file, so nothing is marked in the source.
#define PLUGIN_EXPORT
#else
// Everything is hidden by default; only what carries this marker (and the version script lists)
// leaves the library.
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif
