// plugin-host's reading of values: 32-bit signed decimal integers and nothing else.
#include <gtest/gtest.h>

#include <cstddef>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "plugin_host/values.h"

namespace quorbelix::testing {
namespace {

TEST(ParseValueTest, AcceptsEvery32BitDecimal) {
  const struct {
    const char* word;
    std::int32_t value;
  } accepted[] = {{"0", 0},
                  {"-0", 0},
                  {"+7", 7},
                  {"-1", -1},
                  {"007", 7},
                  {"00000000007", 7},
                  {"+2147483647", 2147483647},
                  {"2147483647", 2147483647},
                  {"-2147483648", -2147483647 - 1}};
  for (const auto& entry : accepted) {
    SCOPED_TRACE(entry.word);
    ASSERT_TRUE(plugin_host::ParseValue(entry.word).has_value());
    EXPECT_EQ(*plugin_host::ParseValue(entry.word), entry.value);
  }
}

TEST(ParseValueTest, RefusesAnythingElse) {
  for (const char* word :
       {"", "-", "+", "--1", "+-1", "1.5", "1e3", "0x10", "12a", " 1", "1 ", "2147483648",
        "-2147483649", "99999999999999999999999", "٣", "000000000007", "+00000000007"}) {
    SCOPED_TRACE(std::string("\"") + word + "\"");
    EXPECT_FALSE(plugin_host::ParseValue(word).has_value());
  }
}

TEST(ReadValuesTest, ReadsWhitespaceSeparatedWordsAndStopsAtTheFirstBadOne) {
  std::istringstream good(" 3\n-1\t\t2\r\n  ");
  std::vector<std::int32_t> values;
  std::string error;
  ASSERT_TRUE(plugin_host::ReadValues(good, &values, &error)) << error;
  EXPECT_EQ(values, (std::vector<std::int32_t>{3, -1, 2}));

  std::istringstream bad("1 2 three 4");
  values.clear();
  EXPECT_FALSE(plugin_host::ReadValues(bad, &values, &error));
  EXPECT_NE(error.find("'three'"), std::string::npos) << error;
}

TEST(ReadValuesTest, NamesTheLineOfABadWordAndEscapesItsControlAndStrayBytes) {
  const struct {
    const char* input;
    const char* error;
  } cases[] = {
      {"1 2\n3\n\n x 5", "line 4: 'x' is not a 32-bit integer"},
      {"7\n\x1A", "line 2: '\\x1A' is not a 32-bit integer"},
      {"1\r\n2\x01\x1B[31m\r\n", "line 2: '2\\x01\\x1B[31m' is not a 32-bit integer"},
      // Bytes that are not UTF-8, and a C1 control (CSI) in UTF-8; other text is kept.
      {"3\xFF\xC3 \xC2\x9B"
       "2J",
       "line 1: '3\\xFF\\xC3' is not a 32-bit integer"},
      {"\xC2\x9B"
       "2J",
       "line 1: '\\xC2\\x9B2J' is not a 32-bit integer"},
      {"中\xE4\xB8", "line 1: '中\\xE4\\xB8' is not a 32-bit integer"},
  };
  for (const auto& readCase : cases) {
    SCOPED_TRACE(readCase.error);
    std::istringstream input(readCase.input);
    std::vector<std::int32_t> values;
    std::string error;
    EXPECT_FALSE(plugin_host::ReadValues(input, &values, &error));
    EXPECT_EQ(error.rfind(readCase.error, 0), 0u) << error;
  }
}

// Input of one byte without end, counting how many were read; it ends after a mebibyte only so that
// a reader that reads it all fails rather than hangs.
class EndlessInput : public std::streambuf {
 public:
  explicit EndlessInput(char byte) : byte_(byte) {}
  std::size_t read() const { return read_; }

 protected:
  int_type underflow() override {
    if (read_ == std::size_t{1} << 20) return traits_type::eof();
    setg(&byte_, &byte_, &byte_ + 1);
    ++read_;
    return traits_type::to_int_type(byte_);
  }

 private:
  char byte_;
  std::size_t read_ = 0;
};

TEST(ReadValuesTest, RefusesAnEndlessWordOnceItIsTooLongToBeAValue) {
  for (const char byte : {'7', '\0'}) {
    SCOPED_TRACE(static_cast<int>(byte));
    EndlessInput endless(byte);
    std::istream input(&endless);
    std::vector<std::int32_t> values;
    std::string error;
    EXPECT_FALSE(plugin_host::ReadValues(input, &values, &error));
    EXPECT_LE(endless.read(), 64u);
    EXPECT_EQ(error.rfind("line 1: '", 0), 0u) << error;
    EXPECT_NE(error.find("...' is not a 32-bit integer"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace quorbelix::testing
