// The identifiers of the contract. An identifier text is a GUID in braces, 38 code units, compared
// exactly: letter case matters ("495a" below is lower case on purpose).
#pragma once

#include "host_api/guid.h"
#include "platform/abi.h"

namespace quorbelix {

// The sort service: the service identifier in the self-description, the key of GetCppObject, and
// (in binary) the interface identifier of ISortService.
inline constexpr const WideChar* SORT_SERVICE_ID =
    WIDE_TEXT("{4208E4A4-F017-495a-81AA-D650DA613F02}");
// {4208E4A4-F017-495a-81AA-D650DA613F02}
inline constexpr GUID IID_ISortService = {
    0x4208E4A4, 0xF017, 0x495a, {0x81, 0xAA, 0xD6, 0x50, 0xDA, 0x61, 0x3F, 0x02}};

// The plugin itself.
inline constexpr const WideChar* PLUGIN_ID = WIDE_TEXT("{1B617B6F-E718-4dbf-8893-C3AB61ECD5B0}");

// The host's log service, and (in binary) the interface identifier of ILog.
inline constexpr const WideChar* LOG_SERVICE_ID =
    WIDE_TEXT("{0E048007-252A-44D7-9536-DDFF813B7408}");
// {0E048007-252A-44D7-9536-DDFF813B7408}
inline constexpr GUID IID_ILog = {
    0x0E048007, 0x252A, 0x44D7, {0x95, 0x36, 0xDD, 0xFF, 0x81, 0x3B, 0x74, 0x08}};

}  // namespace quorbelix
