/* A host of the Quorbelix plugin contract in plain C99: it loads a plugin, lets it describe
 * itself, and has its sort service sort the numbers given on the command line.
 *
 *   c_host PLUGIN VALUE...        for example: c_host ./Quorbelix.so 5 -1 3 3
 *
 * What a host does, in order: load the library and find its six exports by name; hand the plugin
 * the host object (InitializePlugin); have it describe itself into a record the host owns
 * (GetPluginInfo); ask it by identifier for a sort service object (GetCppObject), which the host
 * owns through AddRef and Release; let the plugin give back its reference on the host
 * (UninitializePlugin); unload it. The plugin reaches the host only through the host's objects
 * below. Each is a struct whose one member points at a constant table of functions: the plugin
 * calls them by their position in the table, so every position has a function, even those the
 * contract leaves unused.
 *
 * Exit status: 0 done; 2 bad command line; 3 library not loaded; 4 an export missing; 5 no sort
 * service object; 6 the plugin broke the contract (called an unused position, or kept or gave
 * back too many references). */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quorbelix/quorbelix.h"

/* Loading a library and finding a function in it by name: the one part that differs by system. */
typedef void (*AnyFunction)(void);
#if defined(_WIN32)
#include <windows.h>
typedef HMODULE Library;
static Library load_library(const char* path) {
  wchar_t widePath[MAX_PATH]; /* the command line is in the ANSI code page */
  if (MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH) == 0) return NULL;
  return LoadLibraryW(widePath);
}
static AnyFunction find_function(Library library, const char* name) {
  return (AnyFunction)GetProcAddress(library, name);
}
static void unload_library(Library library) { FreeLibrary(library); }
#else
#include <dlfcn.h>
typedef void* Library;
static Library load_library(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
static AnyFunction find_function(Library library, const char* name) {
  void* symbol = dlsym(library, name);
  AnyFunction function;
  memcpy(&function, &symbol, sizeof function); /* C has no cast from data to function pointer */
  return function;
}
static void unload_library(Library library) { dlclose(library); }
#endif

/* Prints wide text (UTF-16) as UTF-8; a surrogate without its pair becomes U+FFFD. */
static void print_text(const QuorbelixChar* text) {
  static const unsigned char lead[] = {0x00, 0xC0, 0xE0, 0xF0}; /* by continuation bytes */
  for (; text != NULL && *text != 0; text++) {
    unsigned long c = *text;
    int more;
    if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (*++text - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
      c = 0xFFFD;
    more = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    putchar((int)(lead[more] | c >> 6 * more));
    while (more-- > 0) putchar((int)(0x80 | (c >> 6 * more & 0x3F)));
  }
}

/* Whether wide text equals 8-bit ASCII text, code unit by code unit (identifiers are ASCII). */
static int same_text(const QuorbelixChar* wide, const char* ascii) {
  while (wide != NULL && *ascii != 0 && *wide == (unsigned char)*ascii) wide++, ascii++;
  return wide != NULL && *wide == 0 && *ascii == 0;
}

/* The references the plugin holds on each of the host's objects: all 0 again at the end. */
static long host_references, log_service_references, log_references, record_references;
/* AddRef and Release of an object, counting in `counter`. */
#define COUNTED(Interface, name, counter)                       \
  static ULONG QUORBELIX_CALL name##_add_ref(Interface* self) { \
    return (void)self, (ULONG)++counter;                        \
  }                                                             \
  static ULONG QUORBELIX_CALL name##_release(Interface* self) { \
    return (void)self, (ULONG)--counter;                        \
  }
/* A QueryInterface that answers no interface, as the host's objects do but the log service. */
#define ANSWERS_NOTHING(Interface, name)                                                     \
  static HRESULT QUORBELIX_CALL name##_query(Interface* self, const GUID* iid, void** out) { \
    (void)self, (void)iid;                                                                   \
    if (out != NULL) *out = NULL;                                                            \
    return E_NOINTERFACE;                                                                    \
  }
/* The positions the contract leaves unused: the plugin must never call them. */
static int unused_calls;
static void unused(void* object, int position);
#define UNUSED(position) \
  static void QUORBELIX_CALL unused_##position(void* object) { unused(object, position); }
/* clang-format off */
COUNTED(IHost, host, host_references) COUNTED(IUnknown, log_service, log_service_references)
COUNTED(ILog, log, log_references) COUNTED(IServiceInfo, record, record_references)
ANSWERS_NOTHING(IHost, host) ANSWERS_NOTHING(ILog, log) ANSWERS_NOTHING(IServiceInfo, record)
UNUSED(0) UNUSED(1) UNUSED(2) UNUSED(3) UNUSED(4) UNUSED(5) UNUSED(6) UNUSED(7) UNUSED(8)
UNUSED(9) UNUSED(10) UNUSED(11) UNUSED(12) UNUSED(13) UNUSED(14) UNUSED(15) UNUSED(16)
UNUSED(17) UNUSED(18) UNUSED(19) UNUSED(21) UNUSED(23) UNUSED(24) UNUSED(25) UNUSED(26)
UNUSED(27) UNUSED(28) UNUSED(30)

/* ILog: the plugin writes its report here, one line per Write. */
static void QUORBELIX_CALL log_write(ILog* self, const QuorbelixChar* text) {
  (void)self;
  print_text(text);
  putchar('\n');
}
/* clang-format on */
static const ILogVtbl log_table = {log_query, log_add_ref, log_release, log_write};
static ILog log_object = {&log_table};

/* The log service: what GetService gives for QUORBELIX_LOG_SERVICE_ID. The plugin asks it for
 * ILog; the answer carries a reference of its own, which the plugin releases. */
static HRESULT QUORBELIX_CALL log_service_query(IUnknown* self, const GUID* iid, void** out) {
  (void)self;
  if (iid == NULL || out == NULL) return E_POINTER;
  *out = NULL;
  if (memcmp(iid, &IID_ILog, sizeof(GUID)) != 0) return E_NOINTERFACE;
  log_references++;
  *out = &log_object;
  return S_OK;
}
/* Not const: Windows' own IUnknown points at its table without const (unless CONST_VTABLE). */
static IUnknownVtbl log_service_table = {log_service_query, log_service_add_ref,
                                         log_service_release};
static IUnknown log_service = {&log_service_table};

/* IHost: the plugin holds it from InitializePlugin to UninitializePlugin and reaches the log
 * service through it; the service comes with a reference, which the plugin releases. */
static void QUORBELIX_CALL host_get_service(IHost* self, const QuorbelixChar* id, IUnknown** out) {
  (void)self;
  if (out == NULL || !same_text(id, QUORBELIX_LOG_SERVICE_ID)) return; /* slot untouched */
  log_service_references++;
  *out = &log_service;
}
static uint8_t QUORBELIX_CALL host_has_service(IHost* self, const QuorbelixChar* id) {
  return (void)self, (uint8_t)same_text(id, QUORBELIX_LOG_SERVICE_ID);
}
static const IHostVtbl host_table = {
    host_query, host_add_ref, host_release,     unused_3, unused_4,  unused_5,
    unused_6,   unused_7,     host_get_service, unused_9, unused_10, host_has_service};
static IHost host = {&host_table};

/* The description records: each text the plugin records is printed as it comes. */
#define FIELD(Interface, name, label)                                           \
  static void QUORBELIX_CALL name(Interface* self, const QuorbelixChar* text) { \
    (void)self;                                                                 \
    printf("  %-14s", label ":");                                               \
    print_text(text);                                                           \
    putchar('\n');                                                              \
  }
/* clang-format off */
FIELD(IServiceInfo, service_author, "Author") FIELD(IServiceInfo, service_description, "Description")
FIELD(IServiceInfo, service_interface, "Interface") FIELD(IServiceInfo, service_version, "Version")
FIELD(IPluginInfo, plugin_author, "Author") FIELD(IPluginInfo, plugin_description, "Description")
FIELD(IPluginInfo, plugin_id, "Identifier") FIELD(IPluginInfo, plugin_name, "Name")
FIELD(IPluginInfo, plugin_version_text, "Version text") FIELD(IPluginInfo, plugin_version, "Version")

/* IServiceInfo: the record of the plugin's service. AddService hands it out with a reference,
 * which the plugin releases once it has recorded its texts. */
static const IServiceInfoVtbl record_table = {
    record_query, record_add_ref, record_release, unused_3, unused_4, unused_5, unused_6, unused_7,
    unused_8, unused_9, unused_10, unused_11, unused_12, unused_13, unused_14, unused_15, unused_16,
    unused_17, unused_18, unused_19, service_author, unused_21, service_description, unused_23,
    unused_24, unused_25, unused_26, unused_27, unused_28, service_interface, unused_30,
    service_version};
/* clang-format on */
static IServiceInfo record = {&record_table};

/* IPluginInfo: the host's own record, lent to GetPluginInfo for that call and not counted. */
static void QUORBELIX_CALL plugin_add_service(IPluginInfo* self, const QuorbelixChar* id,
                                              IServiceInfo** out) {
  (void)self;
  printf("Service ");
  print_text(id);
  putchar('\n');
  if (out == NULL) return;
  record_references++;
  *out = &record;
}
/* clang-format off */
static const IPluginInfoVtbl plugin_info_table = {
    unused_0, unused_1, unused_2, plugin_add_service, unused_4, unused_5, unused_6, unused_7,
    unused_8, unused_9, unused_10, unused_11, unused_12, unused_13, unused_14, unused_15, unused_16,
    plugin_author, plugin_description, unused_19, plugin_id, unused_21, plugin_name, unused_23,
    plugin_version_text, plugin_version};
/* clang-format on */
static IPluginInfo plugin_info = {&plugin_info_table};

static void unused(void* object, int position) {
  const char* name = object == &host ? "IHost" : object == &record ? "IServiceInfo" : "IPluginInfo";
  fprintf(stderr, "c_host: the plugin called %s at unused position %d\n", name, position);
  unused_calls++;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: c_host PLUGIN VALUE...\n");
    return 2;
  }
  int count = argc - 2, i, status = 0;
  int32_t* values = malloc(sizeof(int32_t) * (size_t)count);
  if (values == NULL) return 2;
  for (i = 0; i < count; i++) {
    char* end;
    long value;
    errno = 0;
    value = strtol(argv[i + 2], &end, 10);
    if (end == argv[i + 2] || *end != 0 || errno != 0 || value < INT32_MIN || value > INT32_MAX) {
      fprintf(stderr, "c_host: '%s' is not a 32-bit integer\n", argv[i + 2]);
      free(values);
      return 2;
    }
    values[i] = (int32_t)value;
  }

  Library library = load_library(argv[1]);
  if (library == NULL) {
    fprintf(stderr, "c_host: cannot load the plugin library %s\n", argv[1]);
    free(values);
    return 3;
  }
  /* Each export is a function found by its undecorated name. */
  PFN_InitializePlugin initialize_plugin =
      (PFN_InitializePlugin)find_function(library, "InitializePlugin");
  PFN_UninitializePlugin uninitialize_plugin =
      (PFN_UninitializePlugin)find_function(library, "UninitializePlugin");
  PFN_ServiceStart service_start = (PFN_ServiceStart)find_function(library, "ServiceStart");
  PFN_ServiceStop service_stop = (PFN_ServiceStop)find_function(library, "ServiceStop");
  PFN_GetPluginInfo get_plugin_info = (PFN_GetPluginInfo)find_function(library, "GetPluginInfo");
  PFN_GetCppObject get_cpp_object = (PFN_GetCppObject)find_function(library, "GetCppObject");
  if (!initialize_plugin || !uninitialize_plugin || !service_start || !service_stop ||
      !get_plugin_info || !get_cpp_object) {
    fprintf(stderr, "c_host: %s lacks one of the six exports\n", argv[1]);
    unload_library(library);
    free(values);
    return 4;
  }

  printf("Plugin\n");
  get_plugin_info(&plugin_info);
  initialize_plugin(&host); /* the plugin takes one reference on the host */
  service_start(NULL);
  ISortService* service = get_cpp_object(QUORBELIX_SORT_SERVICE_ID);
  if (service == NULL) {
    fprintf(stderr, "c_host: the plugin gave no sort service object\n");
    status = 5;
  } else {
    service->lpVtbl->AddRef(service); /* a new object counts 0: this first reference is ours */
    printf("Acknowledgement: ");
    print_text(service->lpVtbl->Acknowledge(service, NULL));
    printf("\nLog:\n");
    service->lpVtbl->Sort(service, values, count); /* the report arrives at log_write */
    printf("Sorted:");
    for (i = 0; i < count; i++) printf(" %ld", (long)values[i]);
    printf("\n");
    service->lpVtbl->Release(service); /* our last reference: the object frees itself */
  }
  service_stop(NULL);
  uninitialize_plugin(NULL); /* the plugin gives its reference on the host back */
  unload_library(library);
  free(values);

  if (host_references || log_service_references || log_references || record_references) {
    fprintf(stderr,
            "c_host: references kept: IHost %ld, log service %ld, ILog %ld, IServiceInfo %ld\n",
            host_references, log_service_references, log_references, record_references);
    status = 6;
  }
  return unused_calls != 0 ? 6 : status;
}
