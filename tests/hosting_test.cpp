// The hosting library (quorbelix/hosting.hpp) as a host uses it: loading and its failures, the
// lifecycle calls it makes and when, the host's objects as a plugin reaches them (by position,
// through the probe plugin, which is written from the contract's tables), the description as a
// value, and the owning pointers, from one thread and from eight.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hosting/plugin_library.h"
#include "platform/dynamic_library.h"
#include "quorbelix/hosting.hpp"
#include "tests/hosting/probe_record.h"
#include "validator/component_call.h"
#include "validator/contract.h"
#include "validator/interface_positions.h"

// Every allocation of the process is counted while `countingAllocations` is set. GCC takes the
// replaced operators, inlined into the standard library's allocators, for a mismatched pair.
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<bool> countingAllocations{false};
std::atomic<int> allocationsCounted{0};

void* Allocate(std::size_t size) noexcept {
  if (countingAllocations.load()) ++allocationsCounted;
  return std::malloc(size != 0 ? size : 1);
}
void* AllocateOrThrow(std::size_t size) {
  if (void* const memory = Allocate(size)) return memory;
  throw std::bad_alloc();
}
// Every form, so that none of a sanitizer's own is paired with these.
void* operator new(std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}

namespace quorbelix::testing {
namespace {

using hosting::Text;
using hosting::TextView;
using validator::CallSlot;

std::string Utf8(TextView text) {
  std::string utf8;
  EXPECT_TRUE(hosting::AppendUtf8(text, &utf8));
  return utf8;
}

void KeepLine(void* lines, TextView line) noexcept {
  static_cast<std::vector<std::string>*>(lines)->push_back(Utf8(line));
}

void KeepCall(void* calls, const char* call) noexcept {
  static_cast<std::vector<std::string>*>(calls)->push_back(call);
}

// A test plugin opened a second time, beside the hosting library's own load, to call exports of
// its own (by default the probe plugin, to read what it saw); it stays loaded while this is open,
// so its record outlives the library's unload.
class Probe {
 public:
  explicit Probe(const char* path = QUORBELIX_PROBE_PLUGIN) {
    std::string error;
    library_ = OpenDynamicLibrary(path, &error);
    EXPECT_NE(library_, nullptr) << error;
  }
  ~Probe() { CloseDynamicLibrary(library_); }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  void* HeldHost() const { return Call("ProbeHost"); }
  const ProbeRecord& Record() const {
    return *static_cast<const ProbeRecord*>(Call("ProbeRecord"));
  }
  // A hostile plugin's: waits for the thread it started.
  void Settle() const { Call("HostileSettle"); }

 private:
  void* Call(const char* name) const {
    using Export = void*(QUORBELIX_CALL*)(void*);
    void* const address = FindExport(library_, name);
    Export function;
    std::memcpy(&function, &address, sizeof function);
    return function(nullptr);
  }
  void* library_ = nullptr;
};

// The counts of a record from now on.
struct RecordSince {
  explicit RecordSince(const ProbeRecord& record)
      : record(record),
        initializations(record.initializations),
        uninitializations(record.uninitializations) {}
  int Initializations() const { return record.initializations - initializations; }
  int Uninitializations() const { return record.uninitializations - uninitializations; }
  const ProbeRecord& record;
  int initializations, uninitializations;
};

void ExpectBalanced(const hosting::Host& host) {
  const hosting::HostReferences held = host.PluginReferences();
  EXPECT_EQ(held.host, 0);
  EXPECT_EQ(held.logService, 0);
  EXPECT_EQ(held.log, 0);
}

TEST(HostingLoad, AFailureSaysItsStageWithPluginHostsMessage) {
  struct Case {
    std::string path;
    hosting::LoadStage stage;
    const char* says;
  };
  const Case cases[] = {
      {QUORBELIX_TESTS_DIRECTORY "/no-such-plugin", hosting::LoadStage::kNotLoaded,
       "cannot load plugin library '"},
      {QUORBELIX_TESTS_DIRECTORY, hosting::LoadStage::kNotAFile,
       "': it is a directory, not a file"},
      {QUORBELIX_MISSING_EXPORT_PLUGIN, hosting::LoadStage::kExportMissing,
       "lacks the export(s) GetCppObject"},
      {QUORBELIX_MISSPELT_EXPORTS_PLUGIN, hosting::LoadStage::kExportMissing, "instead"},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.path);
    hosting::Host host;
    const hosting::Loaded loaded = hosting::Load(tried.path, host);
    EXPECT_FALSE(loaded.plugin);
    EXPECT_EQ(loaded.failure.stage, tried.stage);
    EXPECT_NE(loaded.failure.message.find(tried.says), std::string::npos) << loaded.failure.message;
    // Word for word what plugin-host has said of it.
    hosting::PluginLibrary library;
    std::string error;
    library.Load(tried.path, &error);
    EXPECT_EQ(loaded.failure.message, error);
    // A host whose load failed may still offer services: it was handed to no plugin.
    EXPECT_TRUE(host.OfferLog(&KeepLine, nullptr));
  }
}

TEST(HostingLifecycle, InitializesBeforeTheFirstObjectAndUnloadsAfterTheLast) {
  Probe probe;
  const RecordSince since(probe.Record());
  std::vector<std::string> calls, lines;
  hosting::Host host;
  ASSERT_TRUE(host.OfferLog(&KeepLine, &lines));
  ASSERT_TRUE(host.AnnounceCalls(&KeepCall, &calls));
  hosting::Loaded loaded = hosting::Load(QUORBELIX_PROBE_PLUGIN, host);
  ASSERT_TRUE(loaded.plugin) << loaded.failure.message;
  // The registry is fixed once a plugin has the host.
  EXPECT_FALSE(host.OfferLog(&KeepLine, &lines));
  EXPECT_FALSE(host.AnnounceCalls(&KeepCall, &calls));
  loaded.plugin.Describe();
  EXPECT_EQ(since.Initializations(), 0);

  hosting::SortService first = loaded.plugin.CreateSortService();
  ASSERT_TRUE(first);
  EXPECT_EQ(since.Initializations(), 1);
  EXPECT_EQ(host.PluginReferences().host, 1);
  hosting::SortService copy = first;
  EXPECT_EQ(copy.get(), first.get());
  // The plugin handle goes first: its objects keep it loaded and initialised.
  loaded.plugin = {};
  std::vector<std::int32_t> values = {3, -1, 2};
  EXPECT_TRUE(copy.Sort(values));
  EXPECT_EQ(values, (std::vector<std::int32_t>{-1, 2, 3}));
  first = {};
  EXPECT_EQ(since.Uninitializations(), 0);
  EXPECT_EQ(probe.Record().objects, 1);
  copy = {};
  EXPECT_EQ(since.Initializations(), 1);
  EXPECT_EQ(since.Uninitializations(), 1);
  EXPECT_EQ(probe.Record().objects, 0);
  EXPECT_EQ(probe.HeldHost(), nullptr);
  EXPECT_EQ(probe.Record().sortsUninitialized, 0);
  EXPECT_EQ(lines, std::vector<std::string>{"sorted 3"});
  ExpectBalanced(host);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"GetPluginInfo", "InitializePlugin", "GetCppObject", "AddRef",
                                      "AddRef", "Sort", "Release", "Release", "UninitializePlugin",
                                      "unloading the plugin library"}));
}

TEST(HostingLifecycle, APluginWithoutObjectsIsNeverInitialised) {
  Probe probe;
  const RecordSince since(probe.Record());
  hosting::Host host;
  {
    hosting::Loaded loaded = hosting::Load(QUORBELIX_PROBE_PLUGIN, host);
    ASSERT_TRUE(loaded.plugin);
    loaded.plugin.Describe();
  }
  EXPECT_EQ(since.Initializations(), 0);
  EXPECT_EQ(since.Uninitializations(), 0);
}

// The system loads a library once however often it is loaded, and its plugin holds one host: a
// second Load is the same plugin, initialised once, and with another Host it is refused.
TEST(HostingLifecycle, ALibraryLoadedTwiceIsOnePlugin) {
  Probe probe;
  const RecordSince since(probe.Record());
  hosting::Host host, other;
  hosting::Loaded first = hosting::Load(QUORBELIX_PROBE_PLUGIN, host);
  ASSERT_TRUE(first.plugin);
  const hosting::SortService early = first.plugin.CreateSortService();
  const hosting::Loaded again = hosting::Load(QUORBELIX_PROBE_PLUGIN, host);
  ASSERT_TRUE(again.plugin) << again.failure.message;
  const hosting::Loaded elsewhere = hosting::Load(QUORBELIX_PROBE_PLUGIN, other);
  EXPECT_FALSE(elsewhere.plugin);
  EXPECT_EQ(elsewhere.failure.stage, hosting::LoadStage::kLoadedWithAnotherHost);
  EXPECT_NE(elsewhere.failure.message.find("it is loaded already, with another Host"),
            std::string::npos)
      << elsewhere.failure.message;
  first.plugin = {};
  {
    const hosting::SortService late = again.plugin.CreateSortService();
    std::int32_t values[] = {2, 1};
    EXPECT_TRUE(late.Sort(values, 2));
  }
  EXPECT_EQ(since.Initializations(), 1);
  EXPECT_EQ(since.Uninitializations(), 0);
  EXPECT_EQ(probe.Record().sortsUninitialized, 0);
}

// The path a refusal names is from outside: escaped for the terminal the host prints it on, as the
// loader's own messages are (a right-to-left override, which every system lets a file name hold).
TEST(HostingLifecycle, ALibraryLoadedWithAnotherHostIsNamedEscaped) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::current_path() / "hosting_test.loaded_with_another_host";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string hostile = u8"probe\u202Eplugin";
  const fs::path copy =
      folder / fs::u8path(hostile + fs::path(QUORBELIX_PROBE_PLUGIN).extension().u8string());
  fs::copy_file(QUORBELIX_PROBE_PLUGIN, copy);
  {
    hosting::Host host, other;
    const hosting::Loaded first = hosting::Load(copy.u8string(), host);
    ASSERT_TRUE(first.plugin) << first.failure.message;
    const hosting::Loaded elsewhere = hosting::Load(copy.u8string(), other);
    EXPECT_EQ(elsewhere.failure.stage, hosting::LoadStage::kLoadedWithAnotherHost);
    EXPECT_NE(elsewhere.failure.message.find("probe\\xE2\\x80\\xAEplugin"), std::string::npos)
        << elsewhere.failure.message;
    EXPECT_EQ(elsewhere.failure.message.find(u8"\u202E"), std::string::npos);
  }
  fs::remove_all(folder);
}

TEST(HostingObjects, AnOwningPointerSortsAcknowledgesAndQueries) {
  std::vector<std::string> lines;
  hosting::Host host;
  host.OfferLog(&KeepLine, &lines);
  hosting::Loaded loaded = hosting::Load(hosting::PluginLibrary::DefaultPath(), host);
  ASSERT_TRUE(loaded.plugin) << loaded.failure.message;
  const hosting::SortService service = loaded.plugin.CreateSortService();
  ASSERT_TRUE(service);
  EXPECT_EQ(Utf8(service.Acknowledge()), "YES , I GET IT");
  const hosting::SortService queried = service.QuerySortService();
  ASSERT_TRUE(queried);
  EXPECT_EQ(queried.get(), service.get());
  std::int32_t values[] = {5, -1, 3, 3};
  EXPECT_TRUE(queried.Sort(values, 4));
  EXPECT_EQ(std::vector<std::int32_t>(values, values + 4),
            (std::vector<std::int32_t>{-1, 3, 3, 5}));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "-1   3   3   5   ");
  // Refused before the plugin is called: no object, a null array, more than an int32_t counts.
  EXPECT_FALSE(hosting::SortService().Sort(values, 4));
  EXPECT_FALSE(service.Sort(nullptr, 1));
  EXPECT_FALSE(
      service.Sort(values, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) + 1));
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_TRUE(hosting::SortService().Acknowledge().empty());
  EXPECT_FALSE(hosting::SortService().QuerySortService());
}

// The host's objects as the plugin reaches them: by position, from the probe's held IHost.
TEST(HostingHost, ObjectsAnswerAtTheContractsPositions) {
  namespace position = validator::host_position;
  Probe probe;
  std::vector<std::string> lines;
  hosting::Host host;
  host.OfferLog(&KeepLine, &lines);
  hosting::Loaded loaded = hosting::Load(QUORBELIX_PROBE_PLUGIN, host);
  ASSERT_TRUE(loaded.plugin);
  const hosting::SortService service = loaded.plugin.CreateSortService();
  void* const held = probe.HeldHost();
  ASSERT_NE(held, nullptr);

  const QuorbelixChar* const logId = QUORBELIX_TEXT("{0E048007-252A-44D7-9536-DDFF813B7408}");
  struct Asked {
    const QuorbelixChar* id;
    bool has;
  };
  const Asked asked[] = {{logId, true},
                         {QUORBELIX_TEXT("{0e048007-252a-44d7-9536-ddff813b7408}"), false},
                         {QUORBELIX_TEXT("{0E048007-252A-44D7-9536-DDFF813B7408"), false},
                         {QUORBELIX_TEXT("{0E048007-252A-44D7-9536-DDFF813B7408}x"), false},
                         {QUORBELIX_TEXT(""), false},
                         {nullptr, false}};
  for (const Asked& one : asked) {
    SCOPED_TRACE(one.id != nullptr ? Utf8(one.id) : "null");
    EXPECT_EQ(CallSlot<std::uint32_t>(held, position::kHasService.slot, one.id) & 0xFF,
              one.has ? 1u : 0u);
    // GetService agrees: it fills the slot exactly when HasService says yes.
    void* slot = &probe;
    CallSlot<void>(held, position::kGetService.slot, one.id, &slot);
    if (!one.has) {
      EXPECT_EQ(slot, &probe);
      continue;
    }
    ASSERT_NE(slot, &probe);
    EXPECT_EQ(host.PluginReferences().logService, 1);
    void* log = &probe;
    EXPECT_EQ(CallSlot<std::int32_t>(slot, 0, validator::kUnknownInterfaceId, &log),
              validator::kNoInterface);
    EXPECT_EQ(log, nullptr);
    EXPECT_EQ(CallSlot<std::int32_t>(slot, 0, validator::kLogInterfaceId, nullptr),
              validator::kPointerError);
    EXPECT_EQ(CallSlot<std::int32_t>(slot, 0, validator::kLogInterfaceId, &log), validator::kOk);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(host.PluginReferences().log, 1);
    CallSlot<void>(log, validator::log_position::kWrite.slot, QUORBELIX_TEXT("一行 line"));
    CallSlot<void>(log, validator::log_position::kWrite.slot,
                   static_cast<const QuorbelixChar*>(nullptr));
    EXPECT_EQ(CallSlot<std::uint32_t>(log, validator::log_position::kRelease.slot), 0u);
    EXPECT_EQ(CallSlot<std::uint32_t>(slot, validator::unknown_position::kRelease.slot), 0u);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"一行 line", ""}));
  EXPECT_EQ(CallSlot<std::uint32_t>(held, position::kAddRef.slot), 2u);
  EXPECT_EQ(CallSlot<std::uint32_t>(held, position::kRelease.slot), 1u);
  void* unanswered = &probe;
  EXPECT_EQ(CallSlot<std::int32_t>(held, position::kQueryInterface.slot, validator::kLogInterfaceId,
                                   &unanswered),
            validator::kNoInterface);
  EXPECT_EQ(unanswered, nullptr);
}

// A line reaches the writer whole, whatever its length against the blocks the log reads it in,
// and one with no terminator within kLongestText is cut there.
TEST(HostingHost, ALogLineReachesTheWriterWholeOrCutAtTheLongestText) {
  Probe probe;
  std::vector<std::size_t> lengths;
  std::vector<bool> whole;
  struct Seen {
    std::vector<std::size_t>* lengths;
    std::vector<bool>* whole;
    const Text* written;
  };
  Text written;
  Seen seen{&lengths, &whole, &written};
  hosting::Host host;
  host.OfferLog(
      [](void* context, TextView line) noexcept {
        Seen& into = *static_cast<Seen*>(context);
        into.lengths->push_back(line.size());
        into.whole->push_back(line == TextView(*into.written).substr(0, line.size()));
      },
      &seen);
  hosting::Loaded loaded = hosting::Load(QUORBELIX_PROBE_PLUGIN, host);
  ASSERT_TRUE(loaded.plugin);
  const hosting::SortService service = loaded.plugin.CreateSortService();
  void* const held = probe.HeldHost();
  ASSERT_NE(held, nullptr);
  void* logService = nullptr;
  CallSlot<void>(held, validator::host_position::kGetService.slot,
                 QUORBELIX_TEXT("{0E048007-252A-44D7-9536-DDFF813B7408}"), &logService);
  ASSERT_NE(logService, nullptr);
  void* log = nullptr;
  ASSERT_EQ(CallSlot<std::int32_t>(logService, 0, validator::kLogInterfaceId, &log),
            validator::kOk);
  const std::size_t longest = hosting::kLongestText;
  const struct {
    std::size_t units, seen;
  } cases[] = {{0, 0},
               {1, 1},
               {7, 7},
               {8, 8},
               {9, 9},
               {15, 15},
               {16, 16},
               {17, 17},
               {99, 99},
               {longest - 1, longest - 1},
               {longest, longest},
               {longest + 1, longest},
               {longest + 9, longest}};
  for (const auto& one : cases) {
    SCOPED_TRACE(one.units);
    written.assign(one.units, QUORBELIX_TEXT('7'));
    for (std::size_t unit = 0; unit < one.units; unit += 3) written[unit] = QUORBELIX_TEXT('x');
    lengths.clear();
    whole.clear();
    CallSlot<void>(log, validator::log_position::kWrite.slot, written.c_str());
    EXPECT_EQ(lengths, std::vector<std::size_t>{one.seen});
    EXPECT_EQ(whole, std::vector<bool>{true});
  }
  CallSlot<std::uint32_t>(log, validator::log_position::kRelease.slot);
  CallSlot<std::uint32_t>(logService, validator::unknown_position::kRelease.slot);
  EXPECT_EQ(host.PluginReferences().log, 0);
  EXPECT_EQ(host.PluginReferences().logService, 0);
}

// A service of the host's own, offered by identifier: an IUnknown made as a table.
struct CountedObject {
  const validator::TableEntry* table;
  std::int32_t count;
};
std::int32_t QUORBELIX_CALL CountedQuery(CountedObject*, const void*, void**) {
  return validator::kNoInterface;
}
std::uint32_t QUORBELIX_CALL CountedAddRef(CountedObject* self) {
  return static_cast<std::uint32_t>(++self->count);
}
std::uint32_t QUORBELIX_CALL CountedRelease(CountedObject* self) {
  return static_cast<std::uint32_t>(--self->count);
}
const validator::TableEntry kCountedTable[] = {
    reinterpret_cast<validator::TableEntry>(&CountedQuery),
    reinterpret_cast<validator::TableEntry>(&CountedAddRef),
    reinterpret_cast<validator::TableEntry>(&CountedRelease)};

TEST(HostingHost, AnOfferedServiceIsGivenWithAReferenceAndGivenBackWithTheHost) {
  namespace position = validator::host_position;
  const QuorbelixChar* const id = QUORBELIX_TEXT("{11111111-2222-3333-4444-555555555555}");
  CountedObject offered{kCountedTable, 0};
  Probe probe;
  {
    hosting::Host host;
    ASSERT_TRUE(host.OfferService(id, reinterpret_cast<IUnknown*>(&offered)));
    EXPECT_FALSE(host.OfferService(id, reinterpret_cast<IUnknown*>(&offered)));
    EXPECT_FALSE(host.OfferService(QUORBELIX_TEXT("{x}"), nullptr));
    EXPECT_EQ(offered.count, 1);
    hosting::Loaded loaded = hosting::Load(QUORBELIX_PROBE_PLUGIN, host);
    ASSERT_TRUE(loaded.plugin);
    EXPECT_FALSE(
        host.OfferService(QUORBELIX_TEXT("{late}"), reinterpret_cast<IUnknown*>(&offered)));
    const hosting::SortService service = loaded.plugin.CreateSortService();
    void* const held = probe.HeldHost();
    ASSERT_NE(held, nullptr);
    // A host without the log: neither HasService nor GetService gives it, and a Sort is quiet.
    const QuorbelixChar* const logId = QUORBELIX_TEXT("{0E048007-252A-44D7-9536-DDFF813B7408}");
    EXPECT_EQ(CallSlot<std::uint32_t>(held, position::kHasService.slot, logId) & 0xFF, 0u);
    std::int32_t values[] = {2, 1};
    EXPECT_TRUE(service.Sort(values, 2));
    EXPECT_EQ(CallSlot<std::uint32_t>(held, position::kHasService.slot, id) & 0xFF, 1u);
    void* slot = nullptr;
    CallSlot<void>(held, position::kGetService.slot, id, &slot);
    EXPECT_EQ(slot, &offered);
    EXPECT_EQ(offered.count, 2);
    CallSlot<std::uint32_t>(slot, validator::unknown_position::kRelease.slot);
  }
  EXPECT_EQ(offered.count, 0);
}

TEST(HostingDescription, EveryTextCopiedInTheOrderRecorded) {
  hosting::Host host;
  hosting::Loaded quorbelix = hosting::Load(hosting::PluginLibrary::DefaultPath(), host);
  ASSERT_TRUE(quorbelix.plugin);
  const hosting::Description description = quorbelix.plugin.Describe();
  EXPECT_EQ(description.problem, "");
  EXPECT_EQ(Utf8(description.author), "Halvek");
  EXPECT_EQ(Utf8(description.description), "演示使用VC++编写的插件使用。");
  EXPECT_EQ(Utf8(description.pluginId), "{1B617B6F-E718-4dbf-8893-C3AB61ECD5B0}");
  EXPECT_EQ(Utf8(description.name), "Quorbelix");
  EXPECT_EQ(Utf8(description.version), "1.0.0");
  EXPECT_EQ(Utf8(description.versionText), "Ver1.0.0 20140712");
  ASSERT_EQ(description.services.size(), 1u);
  const hosting::ServiceDescription& service = description.services[0];
  EXPECT_EQ(Utf8(service.id), "{4208E4A4-F017-495a-81AA-D650DA613F02}");
  EXPECT_EQ(Utf8(service.author), "Halvek");
  EXPECT_EQ(Utf8(service.description), "本服务接口演示对一个输入的整形数组进行从小到大的排序。");
  EXPECT_EQ(Utf8(service.interfaceName), "ISortService");
  EXPECT_EQ(Utf8(service.version), "Ver1.02 buid201407170126");
  EXPECT_EQ(service.referencesKept, 0);

  hosting::Loaded probe = hosting::Load(QUORBELIX_PROBE_PLUGIN, host);
  ASSERT_TRUE(probe.plugin);
  const hosting::Description twice = probe.plugin.Describe();
  ASSERT_EQ(twice.services.size(), 2u);
  EXPECT_EQ(Utf8(twice.services[0].interfaceName), "ISortService");
  EXPECT_EQ(Utf8(twice.services[1].interfaceName), "Second");
  EXPECT_EQ(Utf8(twice.description), "探针");
}

TEST(HostingDescription, APluginsFaultIsSaidAndTheRestKept) {
  struct Case {
    const char* plugin;
    const char* problem;
    std::int32_t referencesKept;
  };
  const Case cases[] = {
      {QUORBELIX_LENDS_TEMPORARY_TEXTS_PLUGIN,
       "IPluginInfo[18] SetDescription was given a null text", 0},
      {QUORBELIX_KEEPS_SERVICE_RECORD_PLUGIN, "", 1},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.plugin);
    hosting::Host host;
    hosting::Loaded loaded = hosting::Load(tried.plugin, host);
    ASSERT_TRUE(loaded.plugin) << loaded.failure.message;
    const hosting::Description description = loaded.plugin.Describe();
    EXPECT_EQ(description.problem, tried.problem);
    EXPECT_EQ(Utf8(description.pluginId), "{5D0B8C3E-91F4-4A27-B6E8-3C1D2F405A61}");
    ASSERT_EQ(description.services.size(), 1u);
    EXPECT_EQ(description.services[0].referencesKept, tried.referencesKept);
  }
  // The text without a terminator: its first kLongestText units, said once the null one is.
  hosting::Host host;
  hosting::Loaded loaded = hosting::Load(QUORBELIX_LENDS_TEMPORARY_TEXTS_PLUGIN, host);
  const hosting::Description description = loaded.plugin.Describe();
  EXPECT_EQ(description.version, Text(hosting::kLongestText, 'x'));
}

// Eight threads, each with objects of its own and all with one shared, from a plugin none of them
// has initialised yet: InitializePlugin comes once and before every Sort.
TEST(HostingThreads, EightThreadsSortOnObjectsOfTheirOwnAndAShared) {
  constexpr int kThreads = 8;
  constexpr int kSorts = 50;
  Probe probe;
  const RecordSince since(probe.Record());
  std::atomic<int> lines{0};
  hosting::Host host;
  host.OfferLog([](void* count, TextView) noexcept { ++*static_cast<std::atomic<int>*>(count); },
                &lines);
  hosting::Loaded loaded = hosting::Load(QUORBELIX_PROBE_PLUGIN, host);
  ASSERT_TRUE(loaded.plugin);
  hosting::SortService shared;
  std::atomic<bool> sharedReady{false};
  std::atomic<int> waiting{kThreads};
  std::atomic<int> unsorted{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      --waiting;
      while (waiting.load() != 0) {
      }
      const hosting::SortService own = loaded.plugin.CreateSortService();
      if (thread == 0) {
        shared = loaded.plugin.CreateSortService();
        sharedReady = true;
      }
      while (!sharedReady.load()) {
      }
      const hosting::SortService mine = shared;
      for (int sort = 0; sort < kSorts; ++sort) {
        std::int32_t values[] = {sort, thread, -sort, 7, 0};
        own.Sort(values, 5);
        std::int32_t others[] = {thread, -thread, sort};
        mine.Sort(others, 3);
        unsorted += values[0] > values[1] || values[3] > values[4] || others[0] > others[2];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(since.Initializations(), 1);
  EXPECT_EQ(probe.Record().sortsUninitialized, 0);
  EXPECT_EQ(unsorted, 0);
  EXPECT_EQ(lines, kThreads * kSorts * 2);
  shared = {};
  loaded.plugin = {};
  EXPECT_EQ(since.Uninitializations(), 1);
  EXPECT_EQ(probe.Record().objects, 0);
  ExpectBalanced(host);
}

// The way of a Sort, the plugin's report to the log included, allocates nothing of its own.
TEST(HostingObjects, ASortAllocatesNothing) {
  std::atomic<int> lines{0};
  hosting::Host host;
  host.OfferLog([](void* count, TextView) noexcept { ++*static_cast<std::atomic<int>*>(count); },
                &lines);
  hosting::Loaded loaded = hosting::Load(QUORBELIX_PROBE_PLUGIN, host);
  ASSERT_TRUE(loaded.plugin);
  const hosting::SortService service = loaded.plugin.CreateSortService();
  std::int32_t values[] = {3, 1, 2};
  countingAllocations = true;
  const bool sorted = service.Sort(values, 3);
  countingAllocations = false;
  EXPECT_TRUE(sorted);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(allocationsCounted, 0);
}

TEST(HostingText, Utf8OfTheContractsTexts) {
  struct Case {
    Text text;
    std::string utf8;
  };
  const Case cases[] = {
      {QUORBELIX_TEXT("YES , I GET IT"), "YES , I GET IT"},
      {QUORBELIX_TEXT("排序"), "排序"},
      {Text{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {Text{'a', 0xD800, 'b'},
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const Case& one : cases) {
    std::string out = ">";
    EXPECT_TRUE(hosting::AppendUtf8(one.text, &out));
    EXPECT_EQ(out, ">" + one.utf8);
  }
  EXPECT_FALSE(hosting::AppendUtf8(QUORBELIX_TEXT("x"), nullptr));
}

TEST(HostingLifecycle, ACopiedPluginKeepsItsLibraryLoaded) {
  std::vector<std::string> calls;
  hosting::Host host;
  ASSERT_TRUE(host.AnnounceCalls(&KeepCall, &calls));
  hosting::Loaded loaded = hosting::Load(QUORBELIX_PROBE_PLUGIN, host);
  ASSERT_TRUE(loaded.plugin);
  hosting::Plugin copy = loaded.plugin;
  hosting::Plugin assigned;
  assigned = copy;
  loaded.plugin = {};
  copy = {};
  EXPECT_EQ(calls, std::vector<std::string>{});
  EXPECT_EQ(Utf8(assigned.Describe().name), "Probe");
  assigned = {};
  EXPECT_EQ(calls, (std::vector<std::string>{"GetPluginInfo", "unloading the plugin library"}));
}

// Plugins that misuse what the host lends them: each misuse is said, and none makes the library
// read or write past what it owns.
TEST(HostingMisuse, TextsWithoutATerminatorAreReadNoFurtherThanTheirBound) {
  std::vector<std::string> lines;
  hosting::Host host;
  host.OfferLog(&KeepLine, &lines);
  hosting::Loaded loaded = hosting::Load(QUORBELIX_HOSTILE_UNTERMINATED_TEXTS_PLUGIN, host);
  ASSERT_TRUE(loaded.plugin) << loaded.failure.message;
  // Its only fault: the name, whose first kLongestText units are kept.
  const hosting::Description description = loaded.plugin.Describe();
  EXPECT_EQ(description.problem,
            "IPluginInfo[22] SetName was given a text with no terminator within 65536 code units");
  EXPECT_EQ(description.name, Text(hosting::kLongestText, 'x'));
  EXPECT_EQ(Utf8(description.author), "Hostile author");
  EXPECT_EQ(Utf8(description.versionText), "one");
  ASSERT_EQ(description.services.size(), 1u);
  EXPECT_EQ(Utf8(description.services[0].interfaceName), "ISortService");
  const hosting::SortService service = loaded.plugin.CreateSortService();
  ASSERT_TRUE(service);
  EXPECT_TRUE(service.Acknowledge().empty());
  std::int32_t values[] = {2, 1};
  EXPECT_TRUE(service.Sort(values, 2));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(hosting::kLongestText, 'x'));
}

TEST(HostingMisuse, ARecordCalledAfterGetPluginInfoReturnedIsSaidNextTime) {
  Probe hostile(QUORBELIX_HOSTILE_LATE_SET_NAME_PLUGIN);
  hosting::Host host;
  hosting::Loaded loaded = hosting::Load(QUORBELIX_HOSTILE_LATE_SET_NAME_PLUGIN, host);
  ASSERT_TRUE(loaded.plugin) << loaded.failure.message;
  const hosting::Description first = loaded.plugin.Describe();
  EXPECT_EQ(first.problem, "");
  // Its thread calls SetName on the record 20 ms after GetPluginInfo returned.
  hostile.Settle();
  const hosting::Description second = loaded.plugin.Describe();
  EXPECT_EQ(second.problem,
            "IPluginInfo[22] SetName came after the GetPluginInfo that lent its record had "
            "returned: its text is in no description");
  EXPECT_EQ(Utf8(first.name), "Hostile");
  EXPECT_EQ(Utf8(second.name), "Hostile");
  hostile.Settle();
}

TEST(HostingMisuse, AServiceRecordKeptAndCalledAtInitializePluginIsSaidNextTime) {
  hosting::Host host;
  hosting::Loaded loaded = hosting::Load(QUORBELIX_HOSTILE_CALLS_KEPT_RECORD_PLUGIN, host);
  ASSERT_TRUE(loaded.plugin) << loaded.failure.message;
  const hosting::Description first = loaded.plugin.Describe();
  EXPECT_EQ(first.problem, "");
  ASSERT_EQ(first.services.size(), 1u);
  EXPECT_EQ(first.services[0].referencesKept, 1);
  // InitializePlugin calls SetAuthor on the kept record, then releases it.
  const hosting::SortService service = loaded.plugin.CreateSortService();
  ASSERT_TRUE(service);
  const hosting::Description second = loaded.plugin.Describe();
  EXPECT_EQ(second.problem,
            "IServiceInfo #0[20] SetAuthor came after the GetPluginInfo that lent its record had "
            "returned: its text is in no description");
  EXPECT_EQ(Utf8(first.services[0].author), "Hostile author");
}

// The host's log writer may call back into the library: a Sort from inside a Sort's report is one
// the contract allows (a Sort keeps its working state to itself and takes no lock), and the
// library takes none on the way either.
struct NestedSorts {
  hosting::SortService inner;
  std::int32_t values[2] = {2, 1};
  std::vector<std::string> lines;
  int depth = 0;
};
void SortFromInsideTheLog(void* context, TextView line) noexcept {
  NestedSorts& nested = *static_cast<NestedSorts*>(context);
  nested.lines.push_back(Utf8(line));
  if (nested.depth++ == 0 && nested.lines.size() == 1) nested.inner.Sort(nested.values, 2);
  --nested.depth;
}

TEST(HostingReentrance, ALogWriterSortsAgainFromInsideASort) {
  NestedSorts nested;
  hosting::Host host;
  ASSERT_TRUE(host.OfferLog(&SortFromInsideTheLog, &nested));
  {
    hosting::Loaded loaded = hosting::Load(hosting::PluginLibrary::DefaultPath(), host);
    ASSERT_TRUE(loaded.plugin) << loaded.failure.message;
    const hosting::SortService outer = loaded.plugin.CreateSortService();
    nested.inner = loaded.plugin.CreateSortService();
    std::vector<std::int32_t> values = {5, -1, 3, 3};
    EXPECT_TRUE(outer.Sort(values));
    EXPECT_EQ(values, (std::vector<std::int32_t>{-1, 3, 3, 5}));
    nested.inner = {};
  }
  EXPECT_EQ(nested.values[0], 1);
  EXPECT_EQ(nested.values[1], 2);
  const std::string header = "C++ DLL调用Host提供的ILog服务，反馈排序结果：";
  const std::string rule(85, '-');
  EXPECT_EQ(nested.lines, (std::vector<std::string>{header, header, "1   2   ", rule,
                                                    "-1   3   3   5   ", rule}));
  ExpectBalanced(host);
}

// A plugin that writes to the log from InitializePlugin and UninitializePlugin: the writer's calls
// into the library from there neither wait for the call they are part of nor initialise the
// plugin again before it is uninitialised.
struct LifecycleCalls {
  const hosting::Plugin* plugin = nullptr;  // the plugin being initialised
  bool objectWhileInitializing = true;
  hosting::LoadStage againWhileUninitializing = hosting::LoadStage::kLoaded;
  bool otherWhileUninitializing = false;
};
TEST(HostingReentrance, LifecycleCallsFromInsideTheLifecycleNeitherWaitNorInitializeAgain) {
  Probe probe;
  const RecordSince since(probe.Record());
  LifecycleCalls calls;
  hosting::Host host;
  struct Writer {
    static void Line(void* context, TextView line) noexcept {
      auto& [calls, host] = *static_cast<std::pair<LifecycleCalls*, hosting::Host*>*>(context);
      if (line == QUORBELIX_TEXT("initializing")) {
        calls->objectWhileInitializing = static_cast<bool>(calls->plugin->CreateSortService());
      } else if (line == QUORBELIX_TEXT("uninitializing")) {
        calls->againWhileUninitializing =
            hosting::Load(QUORBELIX_HOSTILE_LOGS_IN_LIFECYCLE_PLUGIN, *host).failure.stage;
        // Another plugin loaded, used and let go of, from inside this one's unload.
        const hosting::Loaded other = hosting::Load(QUORBELIX_PROBE_PLUGIN, *host);
        calls->otherWhileUninitializing = static_cast<bool>(other.plugin.CreateSortService());
      }
    }
  };
  std::pair<LifecycleCalls*, hosting::Host*> context{&calls, &host};
  ASSERT_TRUE(host.OfferLog(&Writer::Line, &context));
  {
    hosting::Loaded loaded = hosting::Load(QUORBELIX_HOSTILE_LOGS_IN_LIFECYCLE_PLUGIN, host);
    ASSERT_TRUE(loaded.plugin) << loaded.failure.message;
    calls.plugin = &loaded.plugin;
    const hosting::SortService service = loaded.plugin.CreateSortService();
    EXPECT_TRUE(service);
    EXPECT_FALSE(calls.objectWhileInitializing);
  }
  EXPECT_EQ(calls.againWhileUninitializing, hosting::LoadStage::kBeingUnloaded);
  EXPECT_TRUE(calls.otherWhileUninitializing);
  EXPECT_EQ(since.Initializations(), 1);
  EXPECT_EQ(since.Uninitializations(), 1);
  ExpectBalanced(host);
}

}  // namespace
}  // namespace quorbelix::testing
