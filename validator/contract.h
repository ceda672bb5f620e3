// What a host knows of the contract, written from the contract's own tables rather than from the
// plugin's declarations, so that the host (and the tests built on it) catch a plugin whose slots,
// texts or identifiers have moved.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbelix::validator {

inline constexpr char kSortServiceId[] = "{4208E4A4-F017-495a-81AA-D650DA613F02}";
inline constexpr char16_t kLogServiceId[] = u"{0E048007-252A-44D7-9536-DDFF813B7408}";
inline constexpr char16_t kSortInterfaceName[] = u"ISortService";

// What a sort service reports and answers: the report's first line, its last (this many hyphens),
// the longest line a host need take, and Acknowledge's text.
inline constexpr char16_t kReportHeader[] = u"C++ DLL调用Host提供的ILog服务，反馈排序结果：";
inline constexpr std::size_t kReportRuleLength = 85;
inline constexpr std::size_t kReportLineCapacity = 99;
inline constexpr char16_t kAcknowledgement[] = u"YES , I GET IT";

// The binary identifiers, byte by byte as they lie in memory.
inline constexpr std::uint8_t kSortServiceInterfaceId[16] = {
    0xA4, 0xE4, 0x08, 0x42, 0x17, 0xF0, 0x5A, 0x49, 0x81, 0xAA, 0xD6, 0x50, 0xDA, 0x61, 0x3F, 0x02};
inline constexpr std::uint8_t kLogInterfaceId[16] = {
    0x07, 0x80, 0x04, 0x0E, 0x2A, 0x25, 0xD7, 0x44, 0x95, 0x36, 0xDD, 0xFF, 0x81, 0x3B, 0x74, 0x08};
inline constexpr std::uint8_t kUnknownInterfaceId[16] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);
inline constexpr std::int32_t kPointerError = static_cast<std::int32_t>(0x80004003u);

}  // namespace quorbelix::validator
