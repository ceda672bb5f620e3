/* The table positions of the contract, written out from its own tables and checked against the C
 * declarations at compile time: a member that moves, or a table that grows or shrinks, stops the
 * build. Included after quorbelix/quorbelix.h by the C check (header_layout.c) and the C++ one
 * (header_layout.cpp). */
#ifndef QUORBELIX_TESTS_HEADER_LAYOUT_H
#define QUORBELIX_TESTS_HEADER_LAYOUT_H

#include <stddef.h>

#ifdef __cplusplus
#define LAYOUT_ASSERT(condition, message) static_assert(condition, message)
#else
#define LAYOUT_ASSERT(condition, message) _Static_assert(condition, message)
#endif

#define AT(table, member, position)                                    \
  LAYOUT_ASSERT(offsetof(table, member) == (position) * sizeof(void*), \
                #table "." #member " stands at position " #position)
#define POSITIONS(table, count) \
  LAYOUT_ASSERT(sizeof(table) == (count) * sizeof(void*), #table " has " #count " positions")

LAYOUT_ASSERT(sizeof(GUID) == 16, "a GUID is 16 bytes");
LAYOUT_ASSERT(offsetof(GUID, Data4) == 8, "GUID: Data4 at byte 8");
LAYOUT_ASSERT(sizeof(HRESULT) == 4, "HRESULT is 32-bit");
LAYOUT_ASSERT(sizeof(QuorbelixChar) == 2, "wide text is 16-bit code units");

/* Every interface is one pointer, to its table. */
LAYOUT_ASSERT(sizeof(IHost) == sizeof(void*) && sizeof(IPluginInfo) == sizeof(void*) &&
                  sizeof(IServiceInfo) == sizeof(void*) && sizeof(ILog) == sizeof(void*) &&
                  sizeof(ISortService) == sizeof(void*),
              "an interface is its table pointer alone");

AT(IHostVtbl, QueryInterface, 0);
AT(IHostVtbl, AddRef, 1);
AT(IHostVtbl, Release, 2);
AT(IHostVtbl, Reserved3, 3);
AT(IHostVtbl, Reserved7, 7);
AT(IHostVtbl, GetService, 8);
AT(IHostVtbl, Reserved9, 9);
AT(IHostVtbl, Reserved10, 10);
AT(IHostVtbl, HasService, 11);
POSITIONS(IHostVtbl, 12);

AT(IPluginInfoVtbl, Reserved0, 0);
AT(IPluginInfoVtbl, Reserved2, 2);
AT(IPluginInfoVtbl, AddService, 3);
AT(IPluginInfoVtbl, Reserved4, 4);
AT(IPluginInfoVtbl, Reserved16, 16);
AT(IPluginInfoVtbl, SetAuthor, 17);
AT(IPluginInfoVtbl, SetDescription, 18);
AT(IPluginInfoVtbl, Reserved19, 19);
AT(IPluginInfoVtbl, SetPluginId, 20);
AT(IPluginInfoVtbl, Reserved21, 21);
AT(IPluginInfoVtbl, SetName, 22);
AT(IPluginInfoVtbl, Reserved23, 23);
AT(IPluginInfoVtbl, SetVersionText, 24);
AT(IPluginInfoVtbl, SetVersion, 25);
POSITIONS(IPluginInfoVtbl, 26);

AT(IServiceInfoVtbl, QueryInterface, 0);
AT(IServiceInfoVtbl, AddRef, 1);
AT(IServiceInfoVtbl, Release, 2);
AT(IServiceInfoVtbl, Reserved3, 3);
AT(IServiceInfoVtbl, Reserved19, 19);
AT(IServiceInfoVtbl, SetAuthor, 20);
AT(IServiceInfoVtbl, Reserved21, 21);
AT(IServiceInfoVtbl, SetDescription, 22);
AT(IServiceInfoVtbl, Reserved23, 23);
AT(IServiceInfoVtbl, Reserved28, 28);
AT(IServiceInfoVtbl, SetInterfaceName, 29);
AT(IServiceInfoVtbl, Reserved30, 30);
AT(IServiceInfoVtbl, SetVersion, 31);
POSITIONS(IServiceInfoVtbl, 32);

AT(ILogVtbl, QueryInterface, 0);
AT(ILogVtbl, AddRef, 1);
AT(ILogVtbl, Release, 2);
AT(ILogVtbl, Write, 3);
POSITIONS(ILogVtbl, 4);

AT(ISortServiceVtbl, QueryInterface, 0);
AT(ISortServiceVtbl, AddRef, 1);
AT(ISortServiceVtbl, Release, 2);
AT(ISortServiceVtbl, Sort, 3);
AT(ISortServiceVtbl, Acknowledge, 4);
POSITIONS(ISortServiceVtbl, 5);

#endif /* QUORBELIX_TESTS_HEADER_LAYOUT_H */
