// The platform functions the plugin relies on; the same cases hold for Windows' own functions and
// for the stand-ins elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/atomic_count.h"
#include "platform/uuid_text.h"
#include "platform/wide_text.h"
#include "validator/contract.h"

namespace quorbelix::testing {
namespace {

std::basic_string<QuorbelixChar> Wide(const char* ascii) {
  std::basic_string<QuorbelixChar> wide;
  for (; *ascii != 0; ++ascii) wide += static_cast<QuorbelixChar>(*ascii);
  return wide;
}

TEST(ParseUuidTextTest, ParsesIntoTheBinaryLayout) {
  for (const char* text :
       {"0E048007-252A-44D7-9536-DDFF813B7408", "0e048007-252a-44d7-9536-ddff813b7408"}) {
    SCOPED_TRACE(text);
    GUID parsed = {};
    ASSERT_TRUE(ParseUuidText(Wide(text).c_str(), &parsed));
    EXPECT_EQ(std::memcmp(&parsed, validator::kLogInterfaceId, 16), 0);
  }
  GUID parsed = {};
  ASSERT_TRUE(ParseUuidText(Wide("4208E4A4-F017-495a-81AA-D650DA613F02").c_str(), &parsed));
  EXPECT_EQ(std::memcmp(&parsed, validator::kSortServiceInterfaceId, 16), 0);
}

TEST(ParseUuidTextTest, RefusesMalformedTextAndLeavesTheResult) {
  for (const char* text :
       {"", "{0E048007-252A-44D7-9536-DDFF813B7408}", "0E048007-252A-44D7-9536-DDFF813B740",
        "0E048007-252A-44D7-9536-DDFF813B74080", "0E048007252A-44D7-9536-DDFF813B7408",
        "0E048007-252A-44D7-9536-DDFF813B740G", "0E048007-252A-44D7-95-36DDFF813B7408",
        "0E04800-7252A-44D7-9536-DDFF813B7408"}) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    GUID untouched;
    std::memset(&untouched, 0xAB, sizeof untouched);
    EXPECT_FALSE(ParseUuidText(Wide(text).c_str(), &untouched));
    for (std::size_t index = 0; index < sizeof untouched; ++index) {
      EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&untouched)[index], 0xAB) << index;
    }
  }
}

TEST(WidenAnsiTextTest, WidensTextThatFitsAndRefusesTextThatDoesNot) {
  QuorbelixChar buffer[8];
  ASSERT_TRUE(WidenAnsiText(buffer, 8, "{-1 z}"));
  EXPECT_EQ(std::basic_string<QuorbelixChar>(buffer), Wide("{-1 z}"));
  ASSERT_TRUE(WidenAnsiText(buffer, 8, "seven.."));
  EXPECT_EQ(std::basic_string<QuorbelixChar>(buffer), Wide("seven.."));
  ASSERT_TRUE(WidenAnsiText(buffer, 8, ""));
  EXPECT_EQ(buffer[0], 0);
  // One byte too many: nothing is written past the buffer, and nothing half-way.
  QuorbelixChar guarded[10];
  for (QuorbelixChar& unit : guarded) unit = 0x7777;
  EXPECT_FALSE(WidenAnsiText(guarded + 1, 8, "eight..."));
  EXPECT_EQ(guarded[1], 0);
  EXPECT_EQ(guarded[0], 0x7777);
  EXPECT_EQ(guarded[9], 0x7777);
  EXPECT_EQ(guarded[2], 0x7777);
}

TEST(AtomicCountTest, GivesTheValueOfItsOwnOperation) {
  AtomicCount volatile count = 0;
  EXPECT_EQ(AtomicIncrement(&count), 1);
  EXPECT_EQ(AtomicIncrement(&count), 2);
  EXPECT_EQ(AtomicDecrement(&count), 1);
  EXPECT_EQ(AtomicDecrement(&count), 0);
  EXPECT_EQ(AtomicDecrement(&count), -1);
}

}  // namespace
}  // namespace quorbelix::testing
