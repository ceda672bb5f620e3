// GetCppObject: a new object for the sort service's identifier, exactly as written; null for
// anything else, however long or malformed.
#include <cstring>
#include <string>
#include <vector>

#include "test_support/unreadable_page.h"
#include "tests/plugin_fixture.h"

namespace quorbelix::testing {
namespace {

using FactoryTest = PluginTest;

TEST_F(FactoryTest, SortServiceIdentifierGivesANewObjectWithCountZero) {
  void* object = plugin().GetCppObject("{4208E4A4-F017-495a-81AA-D650DA613F02}");
  ASSERT_NE(object, nullptr);
  const validator::SortServiceObject service(object);
  // A count of 0 shows as the first AddRef returning 1 and its Release returning 0.
  EXPECT_EQ(service.AddRef(), 1u);
  EXPECT_EQ(service.Release(), 0u);
}

TEST_F(FactoryTest, EveryCallMakesADistinctObject) {
  validator::SortServiceObject first = NewService();
  validator::SortServiceObject second = NewService();
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first.Release(), 0u);
  // The second lives on: its count was its own.
  EXPECT_EQ(second.AddRef(), 2u);
  EXPECT_EQ(second.Release(), 1u);
  EXPECT_EQ(second.Release(), 0u);
}

TEST_F(FactoryTest, AnythingElseGivesNull) {
  const std::string exact = "{4208E4A4-F017-495a-81AA-D650DA613F02}";
  const std::vector<std::string> refused = {
      "{4208E4A4-F017-495A-81AA-D650DA613F02}",  // the lower-case a written in upper case
      "{4208e4a4-f017-495a-81aa-d650da613f02}",
      "4208E4A4-F017-495a-81AA-D650DA613F02",
      " {4208E4A4-F017-495a-81AA-D650DA613F02}",
      "{4208E4A4-F017-495a-81AA-D650DA613F02} ",
      "{4208E4A4-F017-495a-81AA-D650DA613F02",
      "{4208E4A4-F017-495a-81AA-D650DA613F02}}",
      "",
      "{1B617B6F-E718-4dbf-8893-C3AB61ECD5B0}",  // the plugin
      "{0E048007-252A-44D7-9536-DDFF813B7408}",  // the log service
      "ISortService",
      exact + std::string(61, 'x'),  // 99 bytes: widened, then unequal
      exact + std::string(62, 'x'),  // 100 bytes: turned away before widening
      exact + std::string(4096, 'x'),
      std::string("\xA4\xE4\x08\x42\xFF\x80", 6),
  };
  for (const std::string& identifier : refused) {
    SCOPED_TRACE("identifier \"" + identifier.substr(0, 60) + "\" (" +
                 std::to_string(identifier.size()) + " bytes)");
    EXPECT_EQ(plugin().GetCppObject(identifier.c_str()), nullptr);
  }
  EXPECT_EQ(plugin().GetCppObject(nullptr), nullptr);
}

// Each text lies at the very end of readable memory, so a read past its buffer, or past its
// terminator, faults at once rather than finding a stray zero.
TEST_F(FactoryTest, ReadsNeitherPastItsBufferNorPastTheTerminator) {
  const std::string exact = "{4208E4A4-F017-495a-81AA-D650DA613F02}";
  struct Case {
    std::string bytes;  // exactly what lies before the unreadable page
    bool givesObject;
  };
  const Case cases[] = {
      {std::string(100, 'x'), false},         // no terminator within the buffer
      {exact + std::string(62, 'x'), false},  // the identifier, then 62 more: still 100 bytes
      {exact + std::string(61, 'x') + '\0', false},  // 99 bytes and the terminator
      {exact + '\0', true},                          // the identifier, its terminator the last byte
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.bytes.size()) + " bytes before the unreadable page");
    const BytesBeforeUnreadablePage memory(test.bytes.size());
    ASSERT_NE(memory.data(), nullptr);
    std::memcpy(memory.data(), test.bytes.data(), test.bytes.size());
    void* const object = plugin().GetCppObject(memory.data());
    EXPECT_EQ(object != nullptr, test.givesObject);
    if (object != nullptr) {
      const validator::SortServiceObject service(object);
      service.AddRef();
      EXPECT_EQ(service.Release(), 0u);
    }
  }
}

}  // namespace
}  // namespace quorbelix::testing
