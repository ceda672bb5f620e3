/* A plugin of the Quorbelix contract in plain C99, written against quorbelix.h alone: the model to
 * copy for a plugin of your own. It describes itself with texts of its own, offers the sort
 * service (ISortService) under the contract's identifier, sorts by exchanges and reports the
 * sorted values through the host's ILog.
 *
 * What a host sees, and what it relies on:
 *   - six exports found by name, undecorated, each taking one pointer-sized argument and using
 *     QUORBELIX_CALL (__stdcall on 32-bit Windows). Names are matched exactly, letter case
 *     included. The build gives the names: quorbelix_add_plugin() in CMake, or the MinGW line in
 *     the kit's README.txt (a .def file or -Wl,--kill-at);
 *   - every text handed to the host lives as long as the library: static constants below;
 *   - objects start with count 0 and free themselves when Release brings it back to 0;
 *   - every reference taken on a host object is given back exactly once;
 *   - nothing bad crosses back: a wrong identifier gives null, a wrong interface E_NOINTERFACE.
 *
 * Check the built library with:  plugin-host check ./c_plugin.so   (or c_plugin.dll) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quorbelix/quorbelix.h"
#if defined(_WIN32)
#include <windows.h> /* InterlockedIncrement, InterlockedDecrement */
#endif

/* C99 has no 16-bit string literal off Windows (u"..." is C11), so each text is written out as its
 * code units, zero-terminated. On Windows alone L"..." would do. */
/* "C example" */
static const QuorbelixChar plugin_name[] = {'C', ' ', 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0};
/* "Example author" */
static const QuorbelixChar author[] = {'E', 'x', 'a', 'm', 'p', 'l', 'e', ' ',
                                       'a', 'u', 't', 'h', 'o', 'r', 0};
/* "An exchange sort in plain C" */
static const QuorbelixChar plugin_description[] = {'A', 'n', ' ', 'e', 'x', 'c', 'h', 'a', 'n', 'g',
                                                   'e', ' ', 's', 'o', 'r', 't', ' ', 'i', 'n', ' ',
                                                   'p', 'l', 'a', 'i', 'n', ' ', 'C', 0};
/* "0.1.0" */
static const QuorbelixChar version[] = {'0', '.', '1', '.', '0', 0};
/* "0.1.0 example" */
static const QuorbelixChar version_text[] = {'0', '.', '1', '.', '0', ' ', 'e',
                                             'x', 'a', 'm', 'p', 'l', 'e', 0};
/* this plugin's own identifier, "{0E7000E6-DDC8-4DFF-9983-1764DCD91A82}" */
static const QuorbelixChar plugin_id[] = {'{', '0', 'E', '7', '0', '0', '0', 'E', '6', '-',
                                          'D', 'D', 'C', '8', '-', '4', 'D', 'F', 'F', '-',
                                          '9', '9', '8', '3', '-', '1', '7', '6', '4', 'D',
                                          'C', 'D', '9', '1', 'A', '8', '2', '}', 0};
/* QUORBELIX_SORT_SERVICE_ID */
static const QuorbelixChar sort_service_id[] = {'{', '4', '2', '0', '8', 'E', '4', 'A', '4', '-',
                                                'F', '0', '1', '7', '-', '4', '9', '5', 'a', '-',
                                                '8', '1', 'A', 'A', '-', 'D', '6', '5', '0', 'D',
                                                'A', '6', '1', '3', 'F', '0', '2', '}', 0};
/* "Sorts 32-bit integers, smallest first" */
static const QuorbelixChar service_description[] = {
    'S', 'o', 'r', 't', 's', ' ', '3', '2', '-', 'b', 'i', 't', ' ', 'i', 'n', 't', 'e', 'g', 'e',
    'r', 's', ',', ' ', 's', 'm', 'a', 'l', 'l', 'e', 's', 't', ' ', 'f', 'i', 'r', 's', 't', 0};
/* "ISortService" */
static const QuorbelixChar interface_name[] = {'I', 'S', 'o', 'r', 't', 'S', 'e',
                                               'r', 'v', 'i', 'c', 'e', 0};
/* "YES , I GET IT" */
static const QuorbelixChar acknowledgement[] = {'Y', 'E', 'S', ' ', ',', ' ', 'I', ' ',
                                                'G', 'E', 'T', ' ', 'I', 'T', 0};
/* the report's first line, "C++ DLL调用Host提供的ILog服务，反馈排序结果：" */
static const QuorbelixChar report_header[] = {
    'C',    '+',    '+',    ' ',    'D',    'L',    'L',    0x8C03, 0x7528, 'H',    'o',
    's',    't',    0x63D0, 0x4F9B, 0x7684, 'I',    'L',    'o',    'g',    0x670D, 0x52A1,
    0xFF0C, 0x53CD, 0x9988, 0x6392, 0x5E8F, 0x7ED3, 0x679C, 0xFF1A, 0};
/* QUORBELIX_LOG_SERVICE_ID */
static const QuorbelixChar log_service_id[] = {'{', '0', 'E', '0', '4', '8', '0', '0', '7', '-',
                                               '2', '5', '2', 'A', '-', '4', '4', 'D', '7', '-',
                                               '9', '5', '3', '6', '-', 'D', 'D', 'F', 'F', '8',
                                               '1', '3', 'B', '7', '4', '0', '8', '}', 0};

/* The one piece of process-wide state: the host given to InitializePlugin, with one reference
 * taken on it until UninitializePlugin. The host calls those two while no Sort runs. */
static IHost* held_host = NULL;

/* ---- the sort service object --------------------------------------------------------------- */

typedef struct SortObject {
  ISortService iface; /* first, so that the interface pointer is the object's own address */
  volatile long references;
} SortObject;

/* C99 has no atomics: each system's own. The count may change on several threads at once. */
#if defined(_WIN32)
#define ATOMIC_INCREMENT(count) InterlockedIncrement(count)
#define ATOMIC_DECREMENT(count) InterlockedDecrement(count)
#else
#define ATOMIC_INCREMENT(count) __atomic_add_fetch(count, 1, __ATOMIC_SEQ_CST)
#define ATOMIC_DECREMENT(count) __atomic_sub_fetch(count, 1, __ATOMIC_ACQ_REL)
#endif

/* Answers ISortService's identifier alone, and takes no reference. */
static HRESULT QUORBELIX_CALL sort_query(ISortService* self, const GUID* iid, void** out) {
  if (iid == NULL || out == NULL) return E_POINTER;
  if (memcmp(iid, &IID_ISortService, sizeof(GUID)) != 0) return E_NOINTERFACE; /* out untouched */
  *out = self;
  return S_OK;
}

static ULONG QUORBELIX_CALL sort_add_ref(ISortService* self) {
  return (ULONG)ATOMIC_INCREMENT(&((SortObject*)self)->references);
}

/* The value the decrement gave: reading the count again could see an object another thread has
 * just freed. */
static ULONG QUORBELIX_CALL sort_release(ISortService* self) {
  long left = ATOMIC_DECREMENT(&((SortObject*)self)->references);
  if (left == 0) free(self);
  return (ULONG)left;
}

/* Hands one line to the log. */
static void write_line(ILog* log, const QuorbelixChar* line) { log->lpVtbl->Write(log, line); }

/* The report: the header, the values each followed by three blanks, and a rule of 85 hyphens. A
 * line holds at most 99 code units, so a long list goes over as many lines as it needs, broken
 * between values. Every buffer is local to the call: Write reads the text during the call only. */
#define LINE_CAPACITY 99
static void write_report(ILog* log, const int32_t* values, int32_t count) {
  QuorbelixChar line[LINE_CAPACITY + 1];
  size_t length = 0, unit;
  int32_t i;
  write_line(log, report_header);
  for (i = 0; i < count; i++) {
    char entry[16]; /* "-2147483648   " and its terminator */
    int entry_length = snprintf(entry, sizeof entry, "%ld   ", (long)values[i]);
    if (length + (size_t)entry_length > LINE_CAPACITY) {
      line[length] = 0;
      write_line(log, line);
      length = 0;
    }
    for (unit = 0; unit < (size_t)entry_length; unit++) line[length++] = (QuorbelixChar)entry[unit];
  }
  line[length] = 0;
  write_line(log, line);
  for (length = 0; length < 85; length++) line[length] = '-';
  line[length] = 0;
  write_line(log, line);
}

/* Reaches the host's log through the held host; any answer missing ends the report quietly. */
static void report(const int32_t* values, int32_t count) {
  IUnknown* service = NULL;
  ILog* log = NULL;
  if (held_host == NULL) return;
  if (!held_host->lpVtbl->HasService(held_host, log_service_id)) return;
  held_host->lpVtbl->GetService(held_host, log_service_id, &service);
  if (service == NULL) return;
  service->lpVtbl->QueryInterface(service, &IID_ILog, (void**)&log);
  if (log != NULL) {
    write_report(log, values, count);
    log->lpVtbl->Release(log); /* ILog before the service object that gave it */
  }
  service->lpVtbl->Release(service);
}

/* The exchange sort: each position against every later one, swapped when out of order. */
static void QUORBELIX_CALL sort_values(ISortService* self, int32_t* values, int32_t count) {
  int32_t i, j;
  (void)self;
  if (values == NULL) count = 0; /* nothing to read or write */
  for (i = 0; i + 1 < count; i++) {
    for (j = i + 1; j < count; j++) {
      if (values[i] > values[j]) {
        int32_t swapped = values[i];
        values[i] = values[j];
        values[j] = swapped;
      }
    }
  }
  report(values, count);
}

static const QuorbelixChar* QUORBELIX_CALL sort_acknowledge(ISortService* self, void* value) {
  (void)self, (void)value;
  return acknowledgement;
}

/* Every object shares the one table, in the contract's order. */
static const ISortServiceVtbl sort_table = {sort_query, sort_add_ref, sort_release, sort_values,
                                            sort_acknowledge};

/* ---- the six exports ------------------------------------------------------------------------ */

/* Holds the new host with a reference, then gives back the one it held before, if any. */
void QUORBELIX_CALL InitializePlugin(IHost* host) {
  IHost* previous = held_host;
  if (host != NULL) host->lpVtbl->AddRef(host);
  held_host = host;
  if (previous != NULL) previous->lpVtbl->Release(previous);
}

/* Gives the reference back and forgets the host, so that a second call releases nothing. */
void QUORBELIX_CALL UninitializePlugin(void* unused) {
  IHost* host = held_host;
  (void)unused;
  held_host = NULL;
  if (host != NULL) host->lpVtbl->Release(host);
}

void QUORBELIX_CALL ServiceStart(void* unused) { (void)unused; }
void QUORBELIX_CALL ServiceStop(void* unused) { (void)unused; }

/* Records the description in the host's record, then fills the service's record and releases it.
 */
void QUORBELIX_CALL GetPluginInfo(IPluginInfo* info) {
  IServiceInfo* record = NULL;
  if (info == NULL) return;
  info->lpVtbl->SetAuthor(info, author);
  info->lpVtbl->SetDescription(info, plugin_description);
  info->lpVtbl->SetPluginId(info, plugin_id);
  info->lpVtbl->SetName(info, plugin_name);
  info->lpVtbl->SetVersion(info, version);
  info->lpVtbl->SetVersionText(info, version_text);
  info->lpVtbl->AddService(info, sort_service_id, &record);
  if (record == NULL) return; /* no record to fill */
  record->lpVtbl->SetAuthor(record, author);
  record->lpVtbl->SetDescription(record, service_description);
  record->lpVtbl->SetInterfaceName(record, interface_name);
  record->lpVtbl->SetVersion(record, version);
  record->lpVtbl->Release(record);
}

/* A new object with count 0 for the sort service's identifier, compared exactly; otherwise null. */
ISortService* QUORBELIX_CALL GetCppObject(const char* service_id) {
  SortObject* object;
  if (service_id == NULL || strcmp(service_id, QUORBELIX_SORT_SERVICE_ID) != 0) return NULL;
  object = malloc(sizeof *object);
  if (object == NULL) return NULL;
  object->iface.lpVtbl = &sort_table;
  object->references = 0;
  return &object->iface;
}
