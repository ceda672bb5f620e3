// Quorbelix hosting: a host of the contract in C++17, over quorbelix.hpp.
//
// A host built on it loads a plugin library by path (Load), offers its services through a
// ready-made IHost (Host: the log service, and any other object by identifier), reads the plugin's
// self-description as a value (Plugin::Describe), and sorts through owning pointers to the
// plugin's objects (SortService). The contract's calls are the library's own, each at its time:
//
//   InitializePlugin    once, before the first object is made (the first CreateSortService);
//   UninitializePlugin  once, when the Plugin and every object made from it are gone, so after
//                       the last Sort;
//   unloading           right after that; an object keeps its library loaded, so it cannot go
//                       first.
//
// No exception leaves any function here: a failure is a value (an empty handle, false, a
// LoadFailure, Description::problem). Nothing is allocated on the way of a Sort but what the
// host's own LogWriter allocates. Threading uses the tags of conventions.h, and [before Load]:
// only until the Host is first handed to Load, refused (false) after.
//
// A C++ exception thrown out of the plugin (from an export or an object's operation: the contract
// raises none) is not caught where the library calls it: it ends the host through std::terminate
// (on Windows the plugin's runtime, seldom the host's, may end it the same way before the library
// sees it). Nothing could be done soundly after one: the plugin's state and the references it
// took are unknown, and across a module boundary no runtime can promise to catch it. A host that
// must outlive such a plugin runs it in a process of its own, as plugin-host check does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quorbelix.hpp"

namespace quorbelix::hosting {

namespace detail {
struct HostState;
struct Module;
}  // namespace detail

class Host;
struct Loaded;
Loaded Load(std::string_view path, Host& host) noexcept;

// Text as it crosses the contract: UTF-16 code units.
using Text = std::basic_string<QuorbelixChar>;
using TextView = std::basic_string_view<QuorbelixChar>;

// The longest text taken from a plugin, in code units before its terminator: a text with no
// terminator within it is a fault of the plugin, said in Description::problem.
inline constexpr std::size_t kLongestText = 65536;

// Appends `text` to `*out` as UTF-8, a lone surrogate as U+FFFD. False, with `*out` unchanged,
// when memory runs out. [any thread]
bool AppendUtf8(TextView text, std::string* out) noexcept;

// Takes one line the plugin writes to the log (ILog::Write), without its terminator, cut at
// kLongestText (no unit past it is read). Called on the plugin's thread, from several at once when
// several sort. It may call back into this library (a Sort from inside another Sort's report is
// one the contract allows: a Sort keeps its working state to itself and takes no lock), but must
// not destroy the SortService whose call is running; an object asked for from inside the
// plugin's InitializePlugin is empty, and a Load of a library from inside its own unload fails as
// kBeingUnloaded.
using LogWriter = void (*)(void* context, TextView line) noexcept;
// Told the call the library is about to make into the plugin: "GetPluginInfo",
// "InitializePlugin", "GetCppObject", "AddRef", "QueryInterface", "Acknowledge", "Sort",
// "Release", "UninitializePlugin", "unloading the plugin library" (a host that ends on a crash
// names the stage with it). Called on the thread that makes the call; it must not call into this
// library.
using CallAnnouncer = void (*)(void* context, const char* call) noexcept;

// A call of the plugin at a position of the host's objects that the contract does not list.
struct UnlistedCall {
  const char* object;  // "IHost", "log service", "ILog", "IPluginInfo" or "IServiceInfo"
  int record;          // which IServiceInfo of the description, from 0; -1 for the others
  int position;
};
// Told such a call; the process aborts when it returns, since the call's arguments are unknown and
// it cannot be returned from safely where the callee pops them (32-bit __stdcall).
using UnlistedCallHandler = void (*)(void* context, const UnlistedCall& call) noexcept;

// The references a plugin holds on the host's own objects: 0 each once it has given back all it
// took; negative when it released more than it took.
struct HostReferences {
  std::int32_t host = 0;
  std::int32_t logService = 0;
  std::int32_t log = 0;
};

// The host application's objects: IHost, with a registry of services by identifier text in which
// HasService and GetService answer from the same entry, and the log service, whose ILog hands
// each line to a LogWriter. Each counts the plugin's references on it. The objects live while the
// Host or any plugin loaded with it does; a Host handle is neither copied nor moved.
class Host {
 public:
  Host() noexcept;
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // False when the Host could not be made (out of memory); Load then fails. [any thread]
  explicit operator bool() const noexcept { return state_ != nullptr; }

  // Offers the log service under LOG_SERVICE_ID, its ILog writing to `writer`. False when
  // `writer` is null, the log is offered already, or memory runs out. [before Load]
  bool OfferLog(LogWriter writer, void* context) noexcept;
  // Offers `service` under `serviceId` (a braced identifier text, compared code unit by code
  // unit): the Host takes one reference on it, gives it back when its objects go, and lets each
  // GetService take one more for the plugin. False for a null service, an identifier offered
  // already, or out of memory. [before Load]
  bool OfferService(TextView serviceId, IUnknown* service) noexcept;
  // [before Load]
  bool AnnounceCalls(CallAnnouncer announcer, void* context) noexcept;
  // Without a handler, such a call is said on standard error before the process aborts.
  // [before Load]
  bool OnUnlistedCall(UnlistedCallHandler handler, void* context) noexcept;

  // What the plugins loaded with this Host hold now. [any thread]
  HostReferences PluginReferences() const noexcept;

 private:
  friend Loaded Load(std::string_view path, Host& host) noexcept;
  detail::HostState* state_;
};

// A service as the plugin declares it. `referencesKept` counts the references the plugin still
// held on its IServiceInfo record when GetPluginInfo returned (0 when it released the record).
struct ServiceDescription {
  Text id, author, description, interfaceName, version;
  std::int32_t referencesKept = 0;
};

// The plugin's self-description, each text copied. `problem` is empty, or says what went wrong
// in the call (the first thing only): a null text, one with no terminator within kLongestText
// (its first kLongestText units are kept, and no unit past them is read), an AddService given no
// slot, or memory that ran out; and after it, the first operation of an earlier call's record
// that came after that call had returned (its text is in no description).
struct Description {
  Text author, description, pluginId, name, version, versionText;
  std::vector<ServiceDescription> services;
  std::string problem;
};

class SortService;

// A loaded plugin library, shared by its copies and by every object made from it; empty when
// default-made or moved from.
class Plugin {
 public:
  Plugin() noexcept = default;
  Plugin(const Plugin& other) noexcept;
  Plugin(Plugin&& other) noexcept;
  Plugin& operator=(Plugin other) noexcept;
  ~Plugin();

  explicit operator bool() const noexcept { return module_ != nullptr; }

  // GetPluginInfo into the Host's ready IPluginInfo and IServiceInfo records. The plugin may keep
  // a record and call it later, from any thread: each call's IPluginInfo (a few dozen bytes), and
  // an IServiceInfo it did not release, stay with the Host until it goes, and take nothing more.
  // [any thread]
  Description Describe() const noexcept;
  // A new object of the sort service (GetCppObject with SORT_SERVICE_ID), its first reference
  // taken; empty when the plugin gives none. The first call initialises the plugin first; one made
  // on another thread at that time waits until it has, and one asked for from inside that
  // InitializePlugin, on its thread, is empty. [any thread]
  SortService CreateSortService() const noexcept;

 private:
  friend Loaded Load(std::string_view path, Host& host) noexcept;
  detail::Module* module_ = nullptr;
};

// An owning pointer to one of a plugin's ISortService objects: it holds one reference, a copy
// takes another, and destruction or assignment gives it back; the last one of a plugin's objects
// to go (with the Plugin itself) lets the library uninitialise and unload it. AddRef and Release
// are the pointer's alone. [any thread]: Sort, Acknowledge and QuerySortService, also on one
// object from several threads at once; copying from a pointer while another thread assigns to it
// is not.
class SortService {
 public:
  SortService() noexcept = default;
  SortService(const SortService& other) noexcept;
  SortService(SortService&& other) noexcept;
  SortService& operator=(SortService other) noexcept;
  ~SortService();

  explicit operator bool() const noexcept { return object_ != nullptr; }

  // Sorts `count` values at `values` in place, smallest first; the plugin reports them to the log.
  // False, with nothing called, for an empty pointer or more values than an int32_t counts.
  bool Sort(std::int32_t* values, std::size_t count) const noexcept;
  // Any container of int32_t with data() and size(): a std::vector, a std::array.
  template <typename Values>
  bool Sort(Values& values) const noexcept {
    return Sort(values.data(), values.size());
  }
  // The acknowledgement text, copied; empty for an empty pointer, a null or unterminated text, or
  // out of memory.
  Text Acknowledge() const noexcept;
  // QueryInterface(IID_ISortService): the same object under another owning pointer, or an empty
  // one when the plugin does not answer. The query takes no reference, so the pointer takes its
  // own.
  SortService QuerySortService() const noexcept;
  // The object itself, for a call the pointer does not make; no reference comes with it, so it is
  // given only by a pointer that outlives the expression: on a temporary one
  // (CreateSortService().get()) it does not compile, since the object would be released first.
  ISortService* get() const& noexcept { return object_; }
  ISortService* get() const&& = delete;

 private:
  friend class Plugin;
  SortService(ISortService* referenced, detail::Module* module) noexcept;
  ISortService* object_ = nullptr;
  detail::Module* module_ = nullptr;
};

// Why a plugin did not load.
enum class LoadStage {
  kLoaded,         // it did
  kNotAFile,       // the path is a directory, a FIFO, a device: refused before the loader sees it
  kNotLoaded,      // the system's loader refused it (on Windows, naming a DLL it imports missing)
  kExportMissing,  // one of the six exports is missing (naming a decorated name found instead)
  kLoadedWithAnotherHost,  // loaded already with another Host: its plugin holds one host
  kBeingUnloaded,          // asked for from inside its own unload (its UninitializePlugin, say)
  kNoHost,                 // the Host could not be made
  kOutOfMemory,
};

// `message` is the line plugin-host gives: "cannot load plugin library '/full/path': ...".
struct LoadFailure {
  LoadStage stage = LoadStage::kLoaded;
  std::string message;
};

struct Loaded {
  Plugin plugin;        // empty when the load failed
  LoadFailure failure;  // kLoaded when it did not
};

// Loads the plugin library at `path` (UTF-8; relative to the current folder, loaded by its full
// path) and finds its six exports by name. From then on `host` offers nothing new: its registry and
// handlers are fixed. Several plugins may be loaded with one Host. A library loaded already (by
// this path or another) gives the same Plugin again, so its plugin is initialised once; with
// another Host it is refused. [any thread]
Loaded Load(std::string_view path, Host& host) noexcept;

}  // namespace quorbelix::hosting
