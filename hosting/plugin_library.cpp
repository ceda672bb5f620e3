#include "hosting/plugin_library.h"

#include <cstring>

#include "hosting/export_spelling.h"
#include "platform/dynamic_library.h"
#include "platform/file.h"
#include "text_formats/escaped_text.h"

namespace quorbelix::hosting {
namespace {

template <typename Function>
bool Resolve(void* library, const char* name, Function* function,
             std::vector<std::string>* missing) {
  void* const address = FindExport(library, name);
  if (address == nullptr) {
    missing->push_back(name);
    return false;
  }
  std::memcpy(function, &address, sizeof address);
  return true;
}

}  // namespace

PluginLibrary::~PluginLibrary() {
  if (library_ != nullptr) CloseDynamicLibrary(library_);
}

LoadOutcome PluginLibrary::Load(const std::string& given, std::string* error) {
  const std::string path = AbsolutePath(given);
  // A loader handed a FIFO waits for a writer; one handed a directory or a device says little.
  const std::string kind = NotARegularFile(path);
  if (!kind.empty()) {
    *error = NotLoadedMessage(path, "it is " + kind + ", not a file");
    return LoadOutcome::kNotLoaded;
  }
  std::string reason;
  library_ = OpenDynamicLibrary(path, &reason);
  if (library_ == nullptr) {
    *error = NotLoadedMessage(path, reason);
    return LoadOutcome::kNotLoaded;
  }
  std::vector<std::string> missing;
  bool complete = Resolve(library_, "InitializePlugin", &exports_.InitializePlugin, &missing);
  complete &= Resolve(library_, "UninitializePlugin", &exports_.UninitializePlugin, &missing);
  complete &= Resolve(library_, "ServiceStart", &exports_.ServiceStart, &missing);
  complete &= Resolve(library_, "ServiceStop", &exports_.ServiceStop, &missing);
  complete &= Resolve(library_, "GetPluginInfo", &exports_.GetPluginInfo, &missing);
  complete &= Resolve(library_, "GetCppObject", &exports_.GetCppObject, &missing);
  if (!complete) {
    *error = "plugin library '" + text_formats::EscapeForDisplay(path) + "' lacks the export(s) " +
             text_formats::EscapeForDisplay(DescribeMissing(missing));
    return LoadOutcome::kExportMissing;
  }
  return LoadOutcome::kLoaded;
}

void* PluginLibrary::Find(const char* name) const {
  return FindExport(library_, name);
}

std::string PluginLibrary::DescribeMissing(const std::vector<std::string>& missing) const {
  std::string list;
  for (const std::string& name : missing) list += (list.empty() ? "" : ", ") + name;
  return list + OtherSpellingsNote(missing, ExportedNames(library_));
}

std::string PluginLibrary::NotLoadedMessage(const std::string& path, const std::string& reason) {
  // Both from outside, the path and the reason (which names what the library's own file names):
  // escaped for the terminal a host prints them on.
  return "cannot load plugin library '" + text_formats::EscapeForDisplay(AbsolutePath(path)) +
         "': " + text_formats::EscapeForDisplay(reason);
}

std::string PluginLibrary::DefaultPath() {
  return ExecutableDirectory() + QUORBELIX_PLUGIN_FILE_NAME;
}

}  // namespace quorbelix::hosting
