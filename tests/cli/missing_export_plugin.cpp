// A library that offers five of the six exports: GetCppObject is missing.
#include "platform/abi.h"

extern "C" {
PLUGIN_EXPORT void QUORBELIX_CALL InitializePlugin(void*) {}
PLUGIN_EXPORT void QUORBELIX_CALL UninitializePlugin(void*) {}
PLUGIN_EXPORT void QUORBELIX_CALL ServiceStart(void*) {}
PLUGIN_EXPORT void QUORBELIX_CALL ServiceStop(void*) {}
PLUGIN_EXPORT void QUORBELIX_CALL GetPluginInfo(void*) {}
}
