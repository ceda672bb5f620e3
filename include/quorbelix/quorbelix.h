/* Quorbelix: the plugin contract in C (C99 and later; it also compiles as C++).
 *
 * A host loads the plugin library, finds its six exports by name (PFN_... below), hands it an
 * IHost, has it describe itself into an IPluginInfo, and asks GetCppObject for ISortService
 * objects by identifier. Objects cross as COM's C bindings have them: each interface is a struct
 * whose only member, lpVtbl, points to a constant table of functions in table order, each taking
 * the object first. A table position is part of the contract: positions the contract does not
 * use stand as members ReservedN, named by their position, so that the used ones keep theirs.
 *
 * On Windows GUID, HRESULT, ULONG, IUnknown and the result codes come from <unknwn.h>; elsewhere
 * this header declares its own of the same layout and values. */
#ifndef QUORBELIX_H
#define QUORBELIX_H

#include <stdint.h>

#include "conventions.h"

#if defined(_WIN32)
#include <unknwn.h>
#else
/* The 16-byte binary identifier, in Windows' layout. */
typedef struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID;
/* Windows' result codes keep their numbers on every system, so logs read the same everywhere. */
typedef int32_t HRESULT;
#define S_OK ((HRESULT)0)
#define E_NOINTERFACE ((HRESULT)0x80004002UL)
#define E_POINTER ((HRESULT)0x80004003UL)
/* A reference count, 32-bit. */
typedef uint32_t ULONG;

/* The base of every interface on which references are counted. */
typedef struct IUnknown IUnknown;
typedef struct IUnknownVtbl {
  HRESULT(QUORBELIX_CALL* QueryInterface)(IUnknown* This, const GUID* iid, void** out); /* 0 */
  ULONG(QUORBELIX_CALL* AddRef)(IUnknown* This);                                        /* 1 */
  ULONG(QUORBELIX_CALL* Release)(IUnknown* This);                                       /* 2 */
} IUnknownVtbl;
struct IUnknown {
  const struct IUnknownVtbl* lpVtbl;
};
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The binary identifiers; compare them byte for byte (memcmp). */
static const GUID IID_ISortService = QUORBELIX_IID_ISORTSERVICE_INITIALIZER;
static const GUID IID_ILog = QUORBELIX_IID_ILOG_INITIALIZER;

/* A position the contract does not use. The plugin never calls it; a host fills it with a
 * function that says it was called. */
typedef void(QUORBELIX_CALL* QuorbelixReserved)(void* This);

/* IHost, the host application as the plugin sees it. The host implements it and hands it to
 * InitializePlugin; the plugin takes one reference there and gives it back in
 * UninitializePlugin. The plugin uses it only to reach the log service, during Sort. */
typedef struct IHost IHost;
typedef struct IHostVtbl {
  HRESULT(QUORBELIX_CALL* QueryInterface)(IHost* This, const GUID* iid, void** out); /* 0 */
  ULONG(QUORBELIX_CALL* AddRef)(IHost* This);                                        /* 1 */
  ULONG(QUORBELIX_CALL* Release)(IHost* This);                                       /* 2 */
  QuorbelixReserved Reserved3;
  QuorbelixReserved Reserved4;
  QuorbelixReserved Reserved5;
  QuorbelixReserved Reserved6;
  QuorbelixReserved Reserved7;
  /* 8. Fills *service with the service named by serviceId, carrying one reference that the
   *    caller releases, or leaves it as it was. [any thread] */
  void(QUORBELIX_CALL* GetService)(IHost* This, const QuorbelixChar* serviceId, IUnknown** service);
  QuorbelixReserved Reserved9;
  QuorbelixReserved Reserved10;
  /* 11. Nonzero when the service named by serviceId can be had; only this byte is read.
   *     [any thread] */
  uint8_t(QUORBELIX_CALL* HasService)(IHost* This, const QuorbelixChar* serviceId);
} IHostVtbl;
struct IHost {
  const struct IHostVtbl* lpVtbl;
};

/* IServiceInfo, the description record of one service. The host hands it out from
 * IPluginInfo's AddService with one reference for the plugin, which records its texts and
 * releases it. Every text is a constant of the plugin, valid while the library is loaded. */
typedef struct IServiceInfo IServiceInfo;
typedef struct IServiceInfoVtbl {
  HRESULT(QUORBELIX_CALL* QueryInterface)(IServiceInfo* This, const GUID* iid, void** out); /* 0 */
  ULONG(QUORBELIX_CALL* AddRef)(IServiceInfo* This);                                        /* 1 */
  ULONG(QUORBELIX_CALL* Release)(IServiceInfo* This);                                       /* 2 */
  QuorbelixReserved Reserved3;
  QuorbelixReserved Reserved4;
  QuorbelixReserved Reserved5;
  QuorbelixReserved Reserved6;
  QuorbelixReserved Reserved7;
  QuorbelixReserved Reserved8;
  QuorbelixReserved Reserved9;
  QuorbelixReserved Reserved10;
  QuorbelixReserved Reserved11;
  QuorbelixReserved Reserved12;
  QuorbelixReserved Reserved13;
  QuorbelixReserved Reserved14;
  QuorbelixReserved Reserved15;
  QuorbelixReserved Reserved16;
  QuorbelixReserved Reserved17;
  QuorbelixReserved Reserved18;
  QuorbelixReserved Reserved19;
  /* 20 to 31 record one text each. */
  void(QUORBELIX_CALL* SetAuthor)(IServiceInfo* This, const QuorbelixChar* text); /* 20 */
  QuorbelixReserved Reserved21;
  void(QUORBELIX_CALL* SetDescription)(IServiceInfo* This, const QuorbelixChar* text); /* 22 */
  QuorbelixReserved Reserved23;
  QuorbelixReserved Reserved24;
  QuorbelixReserved Reserved25;
  QuorbelixReserved Reserved26;
  QuorbelixReserved Reserved27;
  QuorbelixReserved Reserved28;
  void(QUORBELIX_CALL* SetInterfaceName)(IServiceInfo* This, const QuorbelixChar* text); /* 29 */
  QuorbelixReserved Reserved30;
  void(QUORBELIX_CALL* SetVersion)(IServiceInfo* This, const QuorbelixChar* text); /* 31 */
} IServiceInfoVtbl;
struct IServiceInfo {
  const struct IServiceInfoVtbl* lpVtbl;
};

/* IPluginInfo, the plugin's description record. The host implements and owns it and passes it
 * to GetPluginInfo for the length of that call. The plugin counts no references on it, so its
 * first three positions are reserved too. Every text is a constant of the plugin, valid while the
 * library is loaded. */
typedef struct IPluginInfo IPluginInfo;
typedef struct IPluginInfoVtbl {
  QuorbelixReserved Reserved0;
  QuorbelixReserved Reserved1;
  QuorbelixReserved Reserved2;
  /* 3. Adds a record for the service serviceId and fills *record with it, carrying one
   *    reference that the plugin releases when it has filled the record. */
  void(QUORBELIX_CALL* AddService)(IPluginInfo* This, const QuorbelixChar* serviceId,
                                   IServiceInfo** record);
  QuorbelixReserved Reserved4;
  QuorbelixReserved Reserved5;
  QuorbelixReserved Reserved6;
  QuorbelixReserved Reserved7;
  QuorbelixReserved Reserved8;
  QuorbelixReserved Reserved9;
  QuorbelixReserved Reserved10;
  QuorbelixReserved Reserved11;
  QuorbelixReserved Reserved12;
  QuorbelixReserved Reserved13;
  QuorbelixReserved Reserved14;
  QuorbelixReserved Reserved15;
  QuorbelixReserved Reserved16;
  /* 17 to 25 record one text each. */
  void(QUORBELIX_CALL* SetAuthor)(IPluginInfo* This, const QuorbelixChar* text);      /* 17 */
  void(QUORBELIX_CALL* SetDescription)(IPluginInfo* This, const QuorbelixChar* text); /* 18 */
  QuorbelixReserved Reserved19;
  void(QUORBELIX_CALL* SetPluginId)(IPluginInfo* This, const QuorbelixChar* text); /* 20 */
  QuorbelixReserved Reserved21;
  void(QUORBELIX_CALL* SetName)(IPluginInfo* This, const QuorbelixChar* text); /* 22 */
  QuorbelixReserved Reserved23;
  void(QUORBELIX_CALL* SetVersionText)(IPluginInfo* This, const QuorbelixChar* text); /* 24 */
  void(QUORBELIX_CALL* SetVersion)(IPluginInfo* This, const QuorbelixChar* text);     /* 25 */
} IPluginInfoVtbl;
struct IPluginInfo {
  const struct IPluginInfoVtbl* lpVtbl;
};

/* ILog, the host's log. The plugin gets it by QueryInterface with IID_ILog on the object that
 * IHost's GetService gives for QUORBELIX_LOG_SERVICE_ID; that query carries its own reference,
 * which the plugin releases before it releases the service object. */
typedef struct ILog ILog;
typedef struct ILogVtbl {
  HRESULT(QUORBELIX_CALL* QueryInterface)(ILog* This, const GUID* iid, void** out); /* 0 */
  ULONG(QUORBELIX_CALL* AddRef)(ILog* This);                                        /* 1 */
  ULONG(QUORBELIX_CALL* Release)(ILog* This);                                       /* 2 */
  /* 3. Writes text as one line of the host's log. [any thread] */
  void(QUORBELIX_CALL* Write)(ILog* This, const QuorbelixChar* text);
} ILogVtbl;
struct ILog {
  const struct ILogVtbl* lpVtbl;
};

/* ISortService, the service the plugin offers. GetCppObject makes objects with count 0; the
 * host owns each from its first AddRef and never frees it itself: the last Release does. */
typedef struct ISortService ISortService;
typedef struct ISortServiceVtbl {
  /* 0. Answers IID_ISortService alone (not even IUnknown's identifier) and takes no reference.
   *    [any thread] */
  HRESULT(QUORBELIX_CALL* QueryInterface)(ISortService* This, const GUID* iid, void** out);
  ULONG(QUORBELIX_CALL* AddRef)(ISortService* This);  /* 1 [any thread] */
  ULONG(QUORBELIX_CALL* Release)(ISortService* This); /* 2 [any thread] */
  /* 3. Sorts count values in place, smallest first, then writes the report to the host's log.
   *    [any thread] [after init] */
  void(QUORBELIX_CALL* Sort)(ISortService* This, int32_t* values, int32_t count);
  /* 4. A constant text of the plugin ("YES , I GET IT"), whatever value is; do not free or
   *    change it. [any thread] */
  const QuorbelixChar*(QUORBELIX_CALL* Acknowledge)(ISortService* This, void* value);
} ISortServiceVtbl;
struct ISortService {
  const struct ISortServiceVtbl* lpVtbl;
};

/* The six exports, found by name. Each takes one pointer-sized argument. */
/* Holds host, taking one reference. [no Sort running] */
typedef void(QUORBELIX_CALL* PFN_InitializePlugin)(IHost* host);
/* Gives that reference back; the host is not used again. [no Sort running] */
typedef void(QUORBELIX_CALL* PFN_UninitializePlugin)(void* unused);
/* Nothing: one function under two names. */
typedef void(QUORBELIX_CALL* PFN_ServiceStart)(void* unused);
typedef void(QUORBELIX_CALL* PFN_ServiceStop)(void* unused);
/* Records the self-description in info, which stays the host's. [any thread] */
typedef void(QUORBELIX_CALL* PFN_GetPluginInfo)(IPluginInfo* info);
/* A new object with count 0 for QUORBELIX_SORT_SERVICE_ID, otherwise null. [any thread] */
typedef ISortService*(QUORBELIX_CALL* PFN_GetCppObject)(const char* serviceId);

#ifdef __cplusplus
}
#endif

#endif /* QUORBELIX_H */
