// A plugin that serves the sort service but takes two references on the host where it gives back
// one. Its Sort moves nothing and reports nothing.
#include <cstdint>
#include <cstring>

#include "platform/abi.h"

namespace {

using Entry = void (*)();

struct Object {
  const Entry* table;
};

void* host = nullptr;

// Calls the host through its own method table, whose address is the first word of the object.
// Slots count from 0, so 1 takes a reference and 2 gives one back. `host` must have been set by
// InitializePlugin.
void CallHost(int slot) {
  using Operation = std::uint32_t(QUORBELIX_CALL*)(void*);
  reinterpret_cast<Operation>((*static_cast<const Entry* const*>(host))[slot])(host);
}

std::int32_t QUORBELIX_CALL QueryInterface(Object*, const void*, void**) {
  return static_cast<std::int32_t>(0x80004002u);
}
// The object is static and never freed, so no count is kept and both answers are fixed.
std::uint32_t QUORBELIX_CALL AddRef(Object*) {
  return 1;
}
std::uint32_t QUORBELIX_CALL Release(Object*) {
  return 0;
}
void QUORBELIX_CALL Sort(Object*, std::int32_t*, std::int32_t) {}
const QuorbelixChar* QUORBELIX_CALL Acknowledge(Object*, void*) {
  return QUORBELIX_TEXT("unbalanced");
}

// Callers find a method by its position alone, so the order must stay as it is.
const Entry kTable[] = {reinterpret_cast<Entry>(&QueryInterface), reinterpret_cast<Entry>(&AddRef),
                        reinterpret_cast<Entry>(&Release), reinterpret_cast<Entry>(&Sort),
                        reinterpret_cast<Entry>(&Acknowledge)};
Object object = {kTable};

}  // namespace

extern "C" {
PLUGIN_EXPORT void QUORBELIX_CALL InitializePlugin(void* given) {
  host = given;
  // Two references taken against the single one UninitializePlugin returns: the host is left with
  // one too many.
  CallHost(1);
  CallHost(1);
}
PLUGIN_EXPORT void QUORBELIX_CALL UninitializePlugin(void*) {
  CallHost(2);
}
PLUGIN_EXPORT void QUORBELIX_CALL ServiceStart(void*) {}
PLUGIN_EXPORT void QUORBELIX_CALL ServiceStop(void*) {}
PLUGIN_EXPORT void QUORBELIX_CALL GetPluginInfo(void*) {}
PLUGIN_EXPORT void* QUORBELIX_CALL GetCppObject(const char* identifier) {
  // The comparison is exact, letter case included.
  return identifier != nullptr &&
                 std::strcmp(identifier, "{4208E4A4-F017-495a-81AA-D650DA613F02}") == 0
             ? &object
             : nullptr;
}
}
