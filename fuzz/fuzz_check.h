// What the fuzz targets share: the plugin, loaded once per process, and the check that stops the
// run with a message when the plugin breaks its contract, so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosting/plugin_library.h"

namespace quorbelix::fuzz {

// The plugin built beside the fuzz target, loaded once for the whole run; a failure to load ends
// the run before any input.
inline const hosting::PluginExports& Plugin() {
  struct LoadedPlugin {
    hosting::PluginLibrary library;
    LoadedPlugin() {
      std::string error;
      if (library.Load(hosting::PluginLibrary::DefaultPath(), &error) !=
          hosting::LoadOutcome::kLoaded) {
        std::fprintf(stderr, "cannot load the plugin: %s\n", error.c_str());
        std::exit(2);
      }
    }
  };
  static const LoadedPlugin loaded;
  return loaded.library.exports();
}

// A broken promise of the contract: the message, then a crash libFuzzer records with its input.
[[noreturn]] inline void Broken(const std::string& message) {
  std::fprintf(stderr, "contract broken: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void Require(bool holds, const std::string& message) {
  if (!holds) Broken(message);
}

}  // namespace quorbelix::fuzz
