// Loading a plugin library, its lifecycle (InitializePlugin, UninitializePlugin, unloading) and
// the owning pointers to its objects.
#include <atomic>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "hosting/module.h"
#include "platform/dynamic_library.h"
#include "platform/file.h"
#include "text_formats/escaped_text.h"

namespace quorbelix::hosting {
namespace detail {
namespace {

// The modules loaded now, linked through Module::next, under a lock held for a lookup and while a
// module's last handle lets it go: a Load of the same library meanwhile waits, so that its plugin
// is never initialised again before it has been uninitialised. The plugin may call the host's
// objects from UninitializePlugin and its library's destructors, and the host's log writer may
// load or let go of a plugin from there: the thread that holds the lock takes it again.
std::atomic_flag modulesLocked = ATOMIC_FLAG_INIT;
Module* modules = nullptr;
thread_local int modulesLockDepth = 0;

class ModulesLock {
 public:
  ModulesLock() noexcept {
    if (modulesLockDepth++ > 0) return;
    while (modulesLocked.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~ModulesLock() {
    if (--modulesLockDepth == 0) modulesLocked.clear(std::memory_order_release);
  }
  ModulesLock(const ModulesLock&) = delete;
  ModulesLock& operator=(const ModulesLock&) = delete;
};

// The module whose InitializePlugin this thread is making, or null: an object asked for from
// inside it (by the host's log writer, say) cannot wait for the call it is part of.
thread_local const Module* initializing = nullptr;

}  // namespace

void Retain(Module* module) noexcept {
  ++module->handles;
}

void Drop(Module* module) noexcept {
  HostState* const host = module->host;
  {
    const ModulesLock lock;
    if (--module->handles != 0) return;
    // Listed, with no handle, until its library is unloaded: a Load of it from inside is refused.
    if (module->initialization.load() == 2) {
      host->Announce("UninitializePlugin");
      module->exports.UninitializePlugin(nullptr);
    }
    host->Announce("unloading the plugin library");
    Module** link = &modules;
    while (*link != module) link = &(*link)->next;
    *link = module->next;
    delete module;
  }
  Drop(host);
}

bool Initialize(Module& module) noexcept {
  int expected = 0;
  if (module.initialization.compare_exchange_strong(expected, 1)) {
    module.host->Announce("InitializePlugin");
    const Module* const outer = std::exchange(initializing, &module);
    module.exports.InitializePlugin(&module.host->host);
    initializing = outer;
    module.initialization.store(2);
    return true;
  }
  if (initializing == &module) return false;
  // The plugin relies on InitializePlugin before any Sort: an object made meanwhile waits for it.
  while (module.initialization.load() != 2) {
  }
  return true;
}

}  // namespace detail

namespace {

template <typename Function, typename Found>
Function Typed(Found found) noexcept {
  return reinterpret_cast<Function>(found);
}

}  // namespace

Loaded Load(std::string_view path, Host& host) noexcept {
  Loaded loaded;
  try {
    if (host.state_ == nullptr) {
      loaded.failure = {LoadStage::kNoHost, "out of memory"};
      return loaded;
    }
    std::unique_ptr<detail::Module> module(new detail::Module);
    const std::string given(path);
    std::string error;
    switch (module->library.Load(given, &error)) {
      case hosting::LoadOutcome::kLoaded:
        break;
      case hosting::LoadOutcome::kNotLoaded: {
        // The library refuses a directory, a FIFO or a device before its loader sees it.
        const bool file = NotARegularFile(AbsolutePath(given)).empty();
        loaded.failure = {file ? LoadStage::kNotLoaded : LoadStage::kNotAFile, std::move(error)};
        return loaded;
      }
      case hosting::LoadOutcome::kExportMissing:
        loaded.failure = {LoadStage::kExportMissing, std::move(error)};
        return loaded;
    }
    const hosting::PluginExports& found = module->library.exports();
    module->exports = {Typed<InitializePluginFunction>(found.InitializePlugin),
                       Typed<UninitializePluginFunction>(found.UninitializePlugin),
                       Typed<GetPluginInfoFunction>(found.GetPluginInfo),
                       Typed<GetCppObjectFunction>(found.GetCppObject)};
    // From outside, as the loader's own messages have it: escaped for the terminal a host prints
    // on.
    const std::string named = text_formats::EscapeForDisplay(AbsolutePath(given));
    std::unique_ptr<detail::DescriptionGuard> descriptions(new detail::DescriptionGuard);
    const detail::ModulesLock lock;
    for (detail::Module* other = detail::modules; other != nullptr; other = other->next) {
      if (other->library.handle() != module->library.handle()) continue;
      if (other->handles.load() == 0) {
        loaded.failure = {LoadStage::kBeingUnloaded,
                          "cannot load plugin library '" + named +
                              "': it is being unloaded, and this Load came from inside that "
                              "(its UninitializePlugin, or its library's destructors)"};
        return loaded;
      }
      // Loaded already: the same module, whose plugin holds its own Host. This load's reference
      // on the library goes with `module`.
      if (other->host != host.state_) {
        loaded.failure = {LoadStage::kLoadedWithAnotherHost,
                          "cannot load plugin library '" + named +
                              "': it is loaded already, with another Host, and its plugin holds "
                              "one host"};
        return loaded;
      }
      detail::Retain(other);
      loaded.plugin.module_ = other;
      return loaded;
    }
    host.state_->fixed = true;
    detail::Retain(host.state_);
    module->host = host.state_;
    module->descriptions = descriptions.get();
    host.state_->Keep(descriptions.release());
    module->next = detail::modules;
    detail::modules = module.get();
    loaded.plugin.module_ = module.release();
  } catch (const std::bad_alloc&) {
    loaded.plugin = Plugin();
    loaded.failure.stage = LoadStage::kOutOfMemory;
    loaded.failure.message = "out of memory";  // short enough to need no allocation
  }
  return loaded;
}

Plugin::Plugin(const Plugin& other) noexcept : module_(other.module_) {
  if (module_ != nullptr) detail::Retain(module_);
}

Plugin::Plugin(Plugin&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}

Plugin& Plugin::operator=(Plugin other) noexcept {
  std::swap(module_, other.module_);
  return *this;
}

Plugin::~Plugin() {
  if (module_ != nullptr) detail::Drop(module_);
}

Description Plugin::Describe() const noexcept {
  if (module_ == nullptr) {
    Description none;
    none.problem = "no plugin";
    return none;
  }
  return detail::Describe(*module_);
}

SortService Plugin::CreateSortService() const noexcept {
  if (module_ == nullptr || !detail::Initialize(*module_)) return {};
  module_->host->Announce("GetCppObject");
  ISortService* const object = module_->exports.GetCppObject(QUORBELIX_SORT_SERVICE_ID);
  if (object == nullptr) return {};
  // The factory's object counts 0: this is its first reference.
  module_->host->Announce("AddRef");
  object->AddRef();
  detail::Retain(module_);
  return SortService(object, module_);
}

SortService::SortService(ISortService* referenced, detail::Module* module) noexcept
    : object_(referenced), module_(module) {}

SortService::SortService(const SortService& other) noexcept
    : object_(other.object_), module_(other.module_) {
  if (object_ == nullptr) return;
  module_->host->Announce("AddRef");
  object_->AddRef();
  detail::Retain(module_);
}

SortService::SortService(SortService&& other) noexcept
    : object_(std::exchange(other.object_, nullptr)),
      module_(std::exchange(other.module_, nullptr)) {}

SortService& SortService::operator=(SortService other) noexcept {
  std::swap(object_, other.object_);
  std::swap(module_, other.module_);
  return *this;
}

SortService::~SortService() {
  if (object_ == nullptr) return;
  module_->host->Announce("Release");
  object_->Release();
  detail::Drop(module_);
}

bool SortService::Sort(std::int32_t* values, std::size_t count) const noexcept {
  if (object_ == nullptr ||
      count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
      (values == nullptr && count != 0)) {
    return false;
  }
  module_->host->Announce("Sort");
  object_->Sort(values, static_cast<std::int32_t>(count));
  return true;
}

Text SortService::Acknowledge() const noexcept {
  if (object_ == nullptr) return {};
  module_->host->Announce("Acknowledge");
  const QuorbelixChar* const text = object_->Acknowledge(nullptr);
  if (text == nullptr) return {};
  bool terminated = true;
  const std::size_t length = detail::BoundedLength(text, &terminated);
  if (!terminated) return {};
  try {
    return Text(text, length);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

SortService SortService::QuerySortService() const noexcept {
  if (object_ == nullptr) return {};
  module_->host->Announce("QueryInterface");
  void* found = nullptr;
  if (object_->QueryInterface(&IID_ISortService, &found) != S_OK || found == nullptr) return {};
  ISortService* const other = static_cast<ISortService*>(found);
  module_->host->Announce("AddRef");
  other->AddRef();
  detail::Retain(module_);
  return SortService(other, module_);
}

}  // namespace quorbelix::hosting
