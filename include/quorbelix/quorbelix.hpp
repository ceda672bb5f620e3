// Quorbelix: the plugin contract in C++ (C++17), the declarations the plugin is built from.
//
// A host loads the plugin library, finds its six exports by name (the ...Function types below),
// hands it an IHost, has it describe itself into an IPluginInfo, and asks GetCppObject for
// ISortService objects by identifier. Objects cross as tables of operations reached by position:
// each interface here is an abstract class whose virtual functions stand in table order, so a
// position is part of the contract. Positions the contract does not use stand as ReservedN, named
// by their position, so the used ones keep theirs. Never add an overload, a data member or a
// virtual destructor: each would move or add table positions.
//
// Everything is in namespace quorbelix, so this header compiles beside <windows.h> and
// <unknwn.h>, with or without `using namespace quorbelix`. On Windows GUID and HRESULT are the
// system's own (from <guiddef.h>, and HRESULT declared as the system declares it), so an
// unqualified GUID or HRESULT names one type either way. IUnknown stays the contract's own (its
// QueryInterface takes the identifier by pointer), a type of the same layout as the system's:
// inside a class of the contract's interfaces IUnknown is the contract's, elsewhere beside
// <unknwn.h> write quorbelix::IUnknown. <windows.h> defines S_OK, E_NOINTERFACE and
// E_POINTER as macros of the same values: write them unqualified.
#pragma once

#include <cstdint>
#include <cstring>

#include "conventions.h"

#if defined(_WIN32)
#include <guiddef.h>
#ifndef _HRESULT_DEFINED
#define _HRESULT_DEFINED
typedef long HRESULT;
#endif
#endif

static_assert(sizeof(QuorbelixChar) == 2, "wide text is 16-bit code units on every system");

namespace quorbelix {

// The 16-byte binary identifier of an interface, in Windows' layout on every system.
#if defined(_WIN32)
using ::GUID;
#else
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
#endif
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes with no padding");

// Identifiers are compared byte for byte, as COM's IsEqualGUID does.
inline bool IsEqualGuid(const GUID& left, const GUID& right) {
  return std::memcmp(&left, &right, sizeof(GUID)) == 0;
}

// The result of an operation that can fail, 32-bit signed. Windows' own numbers are kept on every
// system, so a code in a log or a test reads the same everywhere.
#if defined(_WIN32)
using ::HRESULT;
#else
using HRESULT = std::int32_t;
#endif
static_assert(sizeof(HRESULT) == 4, "an HRESULT is 32 bits");
#ifndef S_OK
inline constexpr HRESULT S_OK = 0;
#endif
#ifndef E_NOINTERFACE
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
#endif
#ifndef E_POINTER
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
#endif

// The identifiers as wide text (conventions.h has them as 8-bit text) and in binary.
inline constexpr const QuorbelixChar* SORT_SERVICE_ID = QUORBELIX_TEXT(QUORBELIX_SORT_SERVICE_ID);
inline constexpr GUID IID_ISortService = QUORBELIX_IID_ISORTSERVICE_INITIALIZER;
inline constexpr const QuorbelixChar* PLUGIN_ID = QUORBELIX_TEXT(QUORBELIX_PLUGIN_ID);
inline constexpr const QuorbelixChar* LOG_SERVICE_ID = QUORBELIX_TEXT(QUORBELIX_LOG_SERVICE_ID);
inline constexpr GUID IID_ILog = QUORBELIX_IID_ILOG_INITIALIZER;

// IUnknown, the base of every interface on which references are counted: these three operations,
// in this order, at positions 0, 1 and 2. Nobody deletes an object through it, only by Release.
class IUnknown {
 public:
  // 0. Fills `*out` with the interface named by `*iid` and returns S_OK, or returns
  //    E_NOINTERFACE. Whether it takes a reference is the interface's own rule. [any thread]
  virtual HRESULT QUORBELIX_CALL QueryInterface(const GUID* iid, void** out) = 0;
  // 1. Takes one reference; returns the count after the increment. [any thread]
  virtual std::uint32_t QUORBELIX_CALL AddRef() = 0;
  // 2. Gives one reference back; the object frees itself when the count reaches 0. [any thread]
  virtual std::uint32_t QUORBELIX_CALL Release() = 0;

 protected:
  ~IUnknown() = default;
};

// IHost, the host application as the plugin sees it. The host implements it and hands it to
// InitializePlugin; the plugin takes one reference there and gives it back in UninitializePlugin.
// The plugin uses it only to reach the host's services (the log service, for the sort report).
class IHost : public IUnknown {
 public:
  // 0 QueryInterface, 1 AddRef, 2 Release: from IUnknown.
  virtual void QUORBELIX_CALL Reserved3() = 0;
  virtual void QUORBELIX_CALL Reserved4() = 0;
  virtual void QUORBELIX_CALL Reserved5() = 0;
  virtual void QUORBELIX_CALL Reserved6() = 0;
  virtual void QUORBELIX_CALL Reserved7() = 0;
  // 8. Fills `*service` with the service named by `serviceId` (a braced identifier text), carrying
  //    one reference that the caller releases, or leaves it as it was. The result is not read.
  //    [any thread]
  virtual void QUORBELIX_CALL GetService(const QuorbelixChar* serviceId, IUnknown** service) = 0;
  virtual void QUORBELIX_CALL Reserved9() = 0;
  virtual void QUORBELIX_CALL Reserved10() = 0;
  // 11. Nonzero when the service named by `serviceId` can be had. Only this one byte of the
  //     answer is read. [any thread]
  virtual std::uint8_t QUORBELIX_CALL HasService(const QuorbelixChar* serviceId) = 0;

 protected:
  ~IHost() = default;
};

// IServiceInfo, the description record of one service a plugin offers. The host implements it and
// hands it out from IPluginInfo::AddService with one reference for the plugin, which records its
// texts and then releases it; after that the plugin keeps no pointer to it. Every text passed in
// is a constant of the library, valid for as long as the library is loaded.
class IServiceInfo : public IUnknown {
 public:
  // 0 QueryInterface, 1 AddRef, 2 Release: from IUnknown.
  virtual void QUORBELIX_CALL Reserved3() = 0;
  virtual void QUORBELIX_CALL Reserved4() = 0;
  virtual void QUORBELIX_CALL Reserved5() = 0;
  virtual void QUORBELIX_CALL Reserved6() = 0;
  virtual void QUORBELIX_CALL Reserved7() = 0;
  virtual void QUORBELIX_CALL Reserved8() = 0;
  virtual void QUORBELIX_CALL Reserved9() = 0;
  virtual void QUORBELIX_CALL Reserved10() = 0;
  virtual void QUORBELIX_CALL Reserved11() = 0;
  virtual void QUORBELIX_CALL Reserved12() = 0;
  virtual void QUORBELIX_CALL Reserved13() = 0;
  virtual void QUORBELIX_CALL Reserved14() = 0;
  virtual void QUORBELIX_CALL Reserved15() = 0;
  virtual void QUORBELIX_CALL Reserved16() = 0;
  virtual void QUORBELIX_CALL Reserved17() = 0;
  virtual void QUORBELIX_CALL Reserved18() = 0;
  virtual void QUORBELIX_CALL Reserved19() = 0;
  // 20 to 31 record one text each; their results are not read.
  virtual void QUORBELIX_CALL SetAuthor(const QuorbelixChar* text) = 0;  // 20
  virtual void QUORBELIX_CALL Reserved21() = 0;
  virtual void QUORBELIX_CALL SetDescription(const QuorbelixChar* text) = 0;  // 22
  virtual void QUORBELIX_CALL Reserved23() = 0;
  virtual void QUORBELIX_CALL Reserved24() = 0;
  virtual void QUORBELIX_CALL Reserved25() = 0;
  virtual void QUORBELIX_CALL Reserved26() = 0;
  virtual void QUORBELIX_CALL Reserved27() = 0;
  virtual void QUORBELIX_CALL Reserved28() = 0;
  virtual void QUORBELIX_CALL SetInterfaceName(const QuorbelixChar* text) = 0;  // 29
  virtual void QUORBELIX_CALL Reserved30() = 0;
  virtual void QUORBELIX_CALL SetVersion(const QuorbelixChar* text) = 0;  // 31

 protected:
  ~IServiceInfo() = default;
};

// IPluginInfo, the plugin description record. The host implements it, owns it, and passes it to
// GetPluginInfo for the length of that call; the plugin records its texts in it and adds its
// service records. The plugin counts no references on it, so its first three positions are
// reserved too. Every text passed in is a constant of the library, valid while it is loaded.
class IPluginInfo {
 public:
  virtual void QUORBELIX_CALL Reserved0() = 0;
  virtual void QUORBELIX_CALL Reserved1() = 0;
  virtual void QUORBELIX_CALL Reserved2() = 0;
  // 3. Adds a service record for `serviceId` and fills `*record` with it, carrying one reference
  //    that the plugin releases when it has filled the record. The result is not read.
  virtual void QUORBELIX_CALL AddService(const QuorbelixChar* serviceId, IServiceInfo** record) = 0;
  virtual void QUORBELIX_CALL Reserved4() = 0;
  virtual void QUORBELIX_CALL Reserved5() = 0;
  virtual void QUORBELIX_CALL Reserved6() = 0;
  virtual void QUORBELIX_CALL Reserved7() = 0;
  virtual void QUORBELIX_CALL Reserved8() = 0;
  virtual void QUORBELIX_CALL Reserved9() = 0;
  virtual void QUORBELIX_CALL Reserved10() = 0;
  virtual void QUORBELIX_CALL Reserved11() = 0;
  virtual void QUORBELIX_CALL Reserved12() = 0;
  virtual void QUORBELIX_CALL Reserved13() = 0;
  virtual void QUORBELIX_CALL Reserved14() = 0;
  virtual void QUORBELIX_CALL Reserved15() = 0;
  virtual void QUORBELIX_CALL Reserved16() = 0;
  // 17 to 25 record one text each; their results are not read.
  virtual void QUORBELIX_CALL SetAuthor(const QuorbelixChar* text) = 0;       // 17
  virtual void QUORBELIX_CALL SetDescription(const QuorbelixChar* text) = 0;  // 18
  virtual void QUORBELIX_CALL Reserved19() = 0;
  virtual void QUORBELIX_CALL SetPluginId(const QuorbelixChar* text) = 0;  // 20
  virtual void QUORBELIX_CALL Reserved21() = 0;
  virtual void QUORBELIX_CALL SetName(const QuorbelixChar* text) = 0;  // 22
  virtual void QUORBELIX_CALL Reserved23() = 0;
  virtual void QUORBELIX_CALL SetVersionText(const QuorbelixChar* text) = 0;  // 24
  virtual void QUORBELIX_CALL SetVersion(const QuorbelixChar* text) = 0;      // 25

 protected:
  ~IPluginInfo() = default;
};

// ILog, the host's log. The plugin gets it by QueryInterface with IID_ILog on the object that
// IHost::GetService gives for LOG_SERVICE_ID; that query carries its own reference, which the
// plugin releases before it releases the service object.
class ILog : public IUnknown {
 public:
  // 0 QueryInterface, 1 AddRef, 2 Release: from IUnknown.
  // 3. Writes `text` as one line of the host's log. The result is not read. [any thread]
  virtual void QUORBELIX_CALL Write(const QuorbelixChar* text) = 0;

 protected:
  ~ILog() = default;
};

// ISortService, the one service interface the plugin offers. The plugin implements it; the host
// gets objects from GetCppObject, owns them through AddRef and Release, and never frees them
// itself. Its interface identifier is IID_ISortService.
class ISortService : public IUnknown {
 public:
  // 0. Answers IID_ISortService alone (not even IUnknown's identifier), and takes no reference:
  //    the host's references come from AddRef alone. [any thread]
  // 1 AddRef, 2 Release: from IUnknown; a new object's count is 0. [any thread]

  // 3. Sorts `count` values at `values` in place, smallest first, then writes the report to the
  //    host's log. [any thread] [after init]
  virtual void QUORBELIX_CALL Sort(std::int32_t* values, std::int32_t count) = 0;
  // 4. A constant text of the library ("YES , I GET IT"), whatever `value` is; the caller must not
  //    free or change it. [any thread]
  virtual const QuorbelixChar* QUORBELIX_CALL Acknowledge(void* value) = 0;

 protected:
  ~ISortService() = default;
};

// The six exports, found by name; each takes one pointer-sized argument.
// Holds `host`, taking one reference. [no Sort running]
using InitializePluginFunction = void(QUORBELIX_CALL*)(IHost* host);
// Gives that reference back; the host is not used again. [no Sort running]
using UninitializePluginFunction = void(QUORBELIX_CALL*)(void* unused);
// Nothing: one function under two names.
using ServiceStartFunction = void(QUORBELIX_CALL*)(void* unused);
using ServiceStopFunction = void(QUORBELIX_CALL*)(void* unused);
// Records the self-description in `info`, which stays the host's. [any thread]
using GetPluginInfoFunction = void(QUORBELIX_CALL*)(IPluginInfo* info);
// A new object with count 0 for the sort service's identifier as 8-bit text
// (QUORBELIX_SORT_SERVICE_ID), otherwise null. [any thread]
using GetCppObjectFunction = ISortService*(QUORBELIX_CALL*)(const char* serviceId);

}  // namespace quorbelix
