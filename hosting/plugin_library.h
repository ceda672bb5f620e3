// A plugin library loaded by path, with its six exports found by name, as a host loads one.
// Unloaded when the object goes.
#pragma once

#include <string>
#include <vector>

#include "platform/abi.h"

namespace quorbelix::hosting {

struct PluginExports {
  void(QUORBELIX_CALL* InitializePlugin)(void* host);
  void(QUORBELIX_CALL* UninitializePlugin)(void* unused);
  void(QUORBELIX_CALL* ServiceStart)(void* unused);
  void(QUORBELIX_CALL* ServiceStop)(void* unused);
  void(QUORBELIX_CALL* GetPluginInfo)(void* info);
  void*(QUORBELIX_CALL* GetCppObject)(const char* identifier);
};

enum class LoadOutcome { kLoaded, kNotLoaded, kExportMissing };

class PluginLibrary {
 public:
  PluginLibrary() = default;
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  ~PluginLibrary();

  // Loads the library at `path` and finds all six exports; otherwise `*error` says what failed. A
  // relative `path` is the file in the current folder, and messages name it in full.
  LoadOutcome Load(const std::string& path, std::string* error);
  const PluginExports& exports() const { return exports_; }
  // Any export by name, or null.
  void* Find(const char* name) const;
  // The library as OpenDynamicLibrary gave it, or null before Load.
  void* handle() const { return library_; }
  // The `missing` exports by name, ", " between them, and what the library exports in their place
  // (export_spelling.h).
  std::string DescribeMissing(const std::vector<std::string>& missing) const;

  // "cannot load plugin library 'PATH': REASON", the library named in full as Load names it, both
  // escaped for display (text_formats/escaped_text.h), as is Load's message of missing exports.
  static std::string NotLoadedMessage(const std::string& path, const std::string& reason);
  // The project's own plugin, built beside the running program.
  static std::string DefaultPath();

 private:
  void* library_ = nullptr;
  PluginExports exports_ = {};
};

}  // namespace quorbelix::hosting
