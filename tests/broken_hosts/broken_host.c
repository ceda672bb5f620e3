/* A host of the contract for the host checker's tests: the C example host
 * (examples/c_host/c_host.c, included whole, unchanged) with at most one fault, chosen by
 * BROKEN_HOST_FAULT when it is built. A fault of the host's objects patches a copy of one of the
 * example's tables and then runs the example as it is; a fault of the order runs the example's
 * pieces in another order. Built without a fault, or with kNoLogService, it is a sound host.
 *
 *   broken_host PLUGIN VALUE...      as the example host */
#define main c_host_main
#include "examples/c_host/c_host.c"
#undef main

enum Fault {
  kNone,
  kNoLogService,           /* sound: HasService says no and GetService gives nothing */
  kSortBeforeInitialize,   /* Sort before the first InitializePlugin */
  kSortAfterUninitialize,  /* Sort after UninitializePlugin */
  kInitializeTwice,        /* InitializePlugin twice, no UninitializePlugin between */
  kUninitializeTwice,      /* UninitializePlugin with no host held */
  kNoUninitialize,         /* the library unloaded with the host still held */
  kNullHost,               /* InitializePlugin(NULL) */
  kSortWithoutAddRef,      /* Sort on a new object, at count 0; never released */
  kReleaseWithoutAddRef,   /* Release on a new object: its count goes to -1 */
  kReleaseTwice,           /* Release after the final Release */
  kSortAfterRelease,       /* Sort after the final Release */
  kKeepsObject,            /* the library unloaded with an object alive */
  kHasServiceIn32Bits,     /* HasService answers true as 0x100: false in its one byte */
  kGetServiceLeavesNull,   /* HasService says yes, GetService leaves its slot null */
  kLogWithoutILog,         /* the log service answers no IID_ILog */
  kAddServiceLeavesNull,   /* AddService leaves its slot null */
  kNullSetName,            /* IPluginInfo's SetName position is null */
  kEndsWithoutUnload,      /* a late Release, then the process ends without unloading */
  kNegativeCount,          /* Sort with a count of -3: a warning, not a failure */
  kUninitializeDuringSort, /* UninitializePlugin from the log's Write, while Sort runs */
  /* Pointers handed out without the reference due for the plugin (warnings, as AddRef's and
   * Release's answers are diagnostic), and hosts whose answers the checker may not judge by: */
  kGetServiceTakesNoReference, /* GetService gives the log service without counting it */
  kQueryTakesNoReference,      /* the log service gives ILog without counting it */
  kLogServiceIsLog,            /* sound: ILog is the log service, and answers IID_ILog itself */
  kLogServiceIsLogTakesNoReference, /* the same, its QueryInterface not counting */
  kLogServiceUncounted,             /* sound: a static log service, AddRef and Release answer 1 */
  kSetNameCrashes,                  /* IPluginInfo's SetName aborts the host */
  kGarbagePluginInfo,               /* GetPluginInfo given a record whose table is no table */
  kErrsThenBehaves, /* Sort before InitializePlugin, then every call as it should be */
  /* the library unloaded under an object it still holds (its Release would come into an unloaded
   * library), then the process ends without running any library's destructors */
  kUnloadsUnderItsObject
};
static const enum Fault fault = BROKEN_HOST_FAULT;

static uint8_t QUORBELIX_CALL has_no_service(IHost* self, const QuorbelixChar* id) {
  return (void)self, (void)id, (uint8_t)0;
}
static void QUORBELIX_CALL gives_no_service(IHost* self, const QuorbelixChar* id, IUnknown** out) {
  (void)self, (void)id, (void)out;
}
/* Declared as the contract's one-byte answer but returning the whole register. */
static uint32_t QUORBELIX_CALL answers_in_32_bits(IHost* self, const QuorbelixChar* id) {
  return (void)self, same_text(id, QUORBELIX_LOG_SERVICE_ID) ? 0x100u : 0u;
}
static HRESULT QUORBELIX_CALL answers_no_log(IUnknown* self, const GUID* iid, void** out) {
  (void)self, (void)iid;
  if (out != NULL) *out = NULL;
  return E_NOINTERFACE;
}
static void QUORBELIX_CALL gives_uncounted_service(IHost* self, const QuorbelixChar* id,
                                                   IUnknown** out) {
  (void)self;
  if (out != NULL && same_text(id, QUORBELIX_LOG_SERVICE_ID)) *out = &log_service;
}
static HRESULT QUORBELIX_CALL gives_uncounted_log(IUnknown* self, const GUID* iid, void** out) {
  (void)self;
  if (iid == NULL || out == NULL) return E_POINTER;
  *out = NULL;
  if (memcmp(iid, &IID_ILog, sizeof(GUID)) != 0) return E_NOINTERFACE;
  *out = &log_object;
  return S_OK;
}
static ULONG QUORBELIX_CALL answers_one(IUnknown* self) {
  return (void)self, 1;
}
/* The log service that is ILog itself: GetService gives log_object, which answers IID_ILog with
 * itself, taking a reference unless the fault says otherwise. */
static void QUORBELIX_CALL gives_log_as_service(IHost* self, const QuorbelixChar* id,
                                                IUnknown** out) {
  (void)self;
  if (out == NULL || !same_text(id, QUORBELIX_LOG_SERVICE_ID)) return;
  log_references++;
  *out = (IUnknown*)&log_object;
}
static HRESULT QUORBELIX_CALL log_answers_itself(ILog* self, const GUID* iid, void** out) {
  if (iid == NULL || out == NULL) return E_POINTER;
  *out = NULL;
  if (memcmp(iid, &IID_ILog, sizeof(GUID)) != 0) return E_NOINTERFACE;
  if (fault != kLogServiceIsLogTakesNoReference) log_references++;
  *out = self;
  return S_OK;
}
static ILogVtbl patched_log_table;
static void QUORBELIX_CALL adds_no_record(IPluginInfo* self, const QuorbelixChar* id,
                                          IServiceInfo** out) {
  (void)self, (void)id, (void)out;
}

static void QUORBELIX_CALL aborts(IPluginInfo* self, const QuorbelixChar* text) {
  (void)self, (void)text;
  abort();
}

/* The log's Write, which gives the plugin's host back in the midst of the report. */
static PFN_UninitializePlugin uninitialize_during_sort;
static void QUORBELIX_CALL write_and_uninitialize(ILog* self, const QuorbelixChar* text) {
  log_write(self, text);
  if (uninitialize_during_sort != NULL) uninitialize_during_sort(NULL);
  uninitialize_during_sort = NULL;
}

static IHostVtbl patched_host_table;
static IPluginInfoVtbl patched_plugin_info_table;

/* The plugin library and the exports the hosts below call in an order of their own. */
typedef struct Plugin {
  Library library;
  PFN_InitializePlugin initialize_plugin;
  PFN_UninitializePlugin uninitialize_plugin;
  PFN_GetPluginInfo get_plugin_info;
  PFN_GetCppObject get_cpp_object;
} Plugin;

/* 0 when loaded with the four exports, else the example host's status for what failed. */
static int open_plugin(const char* path, Plugin* plugin) {
  plugin->library = load_library(path);
  if (plugin->library == NULL) return 3;
  plugin->initialize_plugin =
      (PFN_InitializePlugin)find_function(plugin->library, "InitializePlugin");
  plugin->uninitialize_plugin =
      (PFN_UninitializePlugin)find_function(plugin->library, "UninitializePlugin");
  plugin->get_plugin_info = (PFN_GetPluginInfo)find_function(plugin->library, "GetPluginInfo");
  plugin->get_cpp_object = (PFN_GetCppObject)find_function(plugin->library, "GetCppObject");
  if (!plugin->initialize_plugin || !plugin->uninitialize_plugin || !plugin->get_plugin_info ||
      !plugin->get_cpp_object)
    return 4;
  return 0;
}

/* The example's pieces in the order a fault gives: load, describe, initialise, create, use,
 * release, uninitialise, unload. */
static int run_out_of_order(const char* path, int32_t* values, int count) {
  Plugin plugin = {0};
  const int opened = open_plugin(path, &plugin);
  PFN_InitializePlugin initialize_plugin = plugin.initialize_plugin;
  PFN_UninitializePlugin uninitialize_plugin = plugin.uninitialize_plugin;
  ISortService* service;
  if (opened != 0) return opened;

  plugin.get_plugin_info(&plugin_info);
  if (fault != kSortBeforeInitialize) initialize_plugin(fault == kNullHost ? NULL : &host);
  if (fault == kInitializeTwice) initialize_plugin(&host);
  service = plugin.get_cpp_object(QUORBELIX_SORT_SERVICE_ID);
  if (service == NULL) return 5;
  if (fault == kReleaseWithoutAddRef) {
    service->lpVtbl->Release(service);
  } else {
    if (fault != kSortWithoutAddRef) service->lpVtbl->AddRef(service);
    if (fault == kSortAfterUninitialize) uninitialize_plugin(NULL);
    if (fault == kUninitializeDuringSort) {
      uninitialize_during_sort = uninitialize_plugin;
      patched_log_table = log_table;
      patched_log_table.Write = write_and_uninitialize;
      log_object.lpVtbl = &patched_log_table;
    }
    service->lpVtbl->Sort(service, values, fault == kNegativeCount ? -3 : count);
    if (fault == kSortBeforeInitialize) initialize_plugin(&host);
    if (fault != kSortWithoutAddRef && fault != kKeepsObject && fault != kUnloadsUnderItsObject)
      service->lpVtbl->Release(service);
    if (fault == kReleaseTwice) service->lpVtbl->Release(service);
    if (fault == kSortAfterRelease) service->lpVtbl->Sort(service, values, count);
  }
  if (fault == kEndsWithoutUnload) service->lpVtbl->Release(service);
  if (fault == kUninitializeTwice) uninitialize_plugin(NULL);
  if (fault != kNoUninitialize && fault != kSortAfterUninitialize &&
      fault != kUninitializeDuringSort)
    uninitialize_plugin(NULL);
  /* No atexit handlers and no library destructors: only what was written before is left. */
  if (fault == kEndsWithoutUnload) _Exit(0);
  unload_library(plugin.library);
  /* Only what the unload itself judged and wrote is left. */
  if (fault == kUnloadsUnderItsObject) _Exit(0);
  return 0;
}

/* Errs on its first calls, then makes every call as a sound host does: the early failures and the
 * warning must stand, whatever the later calls show. */
static int run_errs_then_behaves(const char* path, int32_t* values, int count) {
  Plugin plugin = {0};
  const int opened = open_plugin(path, &plugin);
  ISortService* service;
  if (opened != 0) return opened;

  plugin.get_plugin_info(&plugin_info);
  plugin.uninitialize_plugin(NULL); /* nothing held yet */
  service = plugin.get_cpp_object(QUORBELIX_SORT_SERVICE_ID);
  if (service == NULL) return 5;
  service->lpVtbl->Sort(service, values, -3); /* before InitializePlugin, at count 0 */
  plugin.initialize_plugin(&host);
  service->lpVtbl->AddRef(service);
  service->lpVtbl->Sort(service, values, count);
  service->lpVtbl->Acknowledge(service, NULL);
  service->lpVtbl->Sort(service, values, count);
  service->lpVtbl->Release(service);
  plugin.uninitialize_plugin(NULL);
  plugin.initialize_plugin(&host);
  plugin.uninitialize_plugin(NULL);
  unload_library(plugin.library);
  return 0;
}

int main(int argc, char** argv) {
  int32_t values[3] = {3, 1, 2};
  patched_host_table = host_table;
  patched_plugin_info_table = plugin_info_table;
  switch (fault) {
    case kNone:
      break;
    case kNoLogService:
      patched_host_table.HasService = has_no_service;
      patched_host_table.GetService = gives_no_service;
      break;
    case kHasServiceIn32Bits:
      patched_host_table.HasService = (uint8_t(QUORBELIX_CALL*)(IHost*, const QuorbelixChar*))(
          void (*)(void))answers_in_32_bits;
      break;
    case kGetServiceLeavesNull:
      patched_host_table.GetService = gives_no_service;
      break;
    case kLogWithoutILog:
      log_service_table.QueryInterface = answers_no_log;
      break;
    case kAddServiceLeavesNull:
      patched_plugin_info_table.AddService = adds_no_record;
      break;
    case kNullSetName:
      patched_plugin_info_table.SetName = NULL;
      break;
    case kGetServiceTakesNoReference:
      patched_host_table.GetService = gives_uncounted_service;
      break;
    case kQueryTakesNoReference:
      log_service_table.QueryInterface = gives_uncounted_log;
      break;
    case kLogServiceIsLog:
    case kLogServiceIsLogTakesNoReference:
      patched_host_table.GetService = gives_log_as_service;
      patched_log_table = log_table;
      patched_log_table.QueryInterface = log_answers_itself;
      log_object.lpVtbl = &patched_log_table;
      break;
    case kLogServiceUncounted:
      patched_host_table.GetService = gives_uncounted_service;
      log_service_table.AddRef = answers_one;
      log_service_table.Release = answers_one;
      break;
    case kSetNameCrashes:
      patched_plugin_info_table.SetName = aborts;
      break;
    case kGarbagePluginInfo:
      host.lpVtbl = &patched_host_table;
      plugin_info.lpVtbl = (IPluginInfoVtbl*)(uintptr_t)16;
      return c_host_main(argc, argv);
    case kErrsThenBehaves:
      if (argc < 2) return 2;
      return run_errs_then_behaves(argv[1], values, 3);
    default:
      if (argc < 2) return 2;
      return run_out_of_order(argv[1], values, 3);
  }
  host.lpVtbl = &patched_host_table;
  plugin_info.lpVtbl = &patched_plugin_info_table;
  return c_host_main(argc, argv);
}
