// The host's reading of identifier texts into their binary form, which the validator queries with.
#include "hosting/identifier.h"

#include <gtest/gtest.h>

#include <string>

#include "validator/contract.h"

namespace quorbelix::testing {
namespace {

hosting::BinaryIdentifier FromBytes(const std::uint8_t (&bytes)[16]) {
  hosting::BinaryIdentifier identifier;
  std::copy(std::begin(bytes), std::end(bytes), identifier.begin());
  return identifier;
}

TEST(ParseBracedIdentifierTest, ReadsTheBinaryLayoutInEitherCase) {
  const struct {
    const char16_t* text;
    const std::uint8_t (&expected)[16];
  } cases[] = {
      {u"{4208E4A4-F017-495a-81AA-D650DA613F02}", validator::kSortServiceInterfaceId},
      {u"{4208e4a4-f017-495A-81aa-d650da613f02}", validator::kSortServiceInterfaceId},
      {u"{0E048007-252A-44D7-9536-DDFF813B7408}", validator::kLogInterfaceId},
      {u"{00000000-0000-0000-C000-000000000046}", validator::kUnknownInterfaceId},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(std::string(testCase.text, testCase.text + 38));
    const auto parsed = hosting::ParseBracedIdentifier(testCase.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, FromBytes(testCase.expected));
  }
}

TEST(ParseBracedIdentifierTest, RefusesAnythingElse) {
  for (const char16_t* text :
       {u"", u"{}", u"4208E4A4-F017-495a-81AA-D650DA613F02",
        u"{4208E4A4-F017-495a-81AA-D650DA613F02", u"4208E4A4-F017-495a-81AA-D650DA613F02}",
        u"{4208E4A4-F017-495a-81AA-D650DA613F02} ", u" {4208E4A4-F017-495a-81AA-D650DA613F02}",
        u"{4208E4A4-F017-495a-81AA-D650DA613F0G}", u"{4208E4A4F-017-495a-81AA-D650DA613F02}",
        u"{4208E4A4-F017-495a-81AAD-650DA613F02}", u"(4208E4A4-F017-495a-81AA-D650DA613F02)",
        u"{4208E4A4-F017-495a-81AA-D650DA613F\u00e902}"}) {
    SCOPED_TRACE(std::u16string(text).size());
    EXPECT_FALSE(hosting::ParseBracedIdentifier(text).has_value());
  }
}

TEST(FormatIdentifierTest, WritesBackWhatWasRead) {
  const auto parsed = hosting::ParseBracedIdentifier(u"{4208e4a4-f017-495a-81aa-d650da613f02}");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(hosting::FormatIdentifier(*parsed), "{4208E4A4-F017-495A-81AA-D650DA613F02}");
}

}  // namespace
}  // namespace quorbelix::testing
