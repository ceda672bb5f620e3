// The SortService object: its reference count, its one interface and its acknowledgement, reached
// by position as a host reaches them.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "tests/plugin_fixture.h"
#include "validator/contract.h"

namespace quorbelix::testing {
namespace {

using SortServiceObjectTest = PluginTest;

void* const kUntouched = reinterpret_cast<void*>(std::uintptr_t{0xdeadbeef});

// HRESULTs compare and print in hexadecimal, as they are read everywhere else.
std::string Hex(std::int32_t result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
  return text;
}

TEST_F(SortServiceObjectTest, CountsFromZeroAndLivesWhileReferenced) {
  validator::SortServiceObject service = NewService();  // count 1
  EXPECT_EQ(service.AddRef(), 2u);
  EXPECT_EQ(service.Release(), 1u);
  // Still alive: it answers.
  EXPECT_NE(service.Acknowledge(nullptr), nullptr);
  EXPECT_EQ(service.Release(), 0u);
}

TEST_F(SortServiceObjectTest, QueryForItsOwnInterfaceTakesNoReference) {
  validator::SortServiceObject service = NewService();
  void* out = kUntouched;
  EXPECT_EQ(Hex(service.QueryInterface(validator::kSortServiceInterfaceId, &out)),
            Hex(validator::kOk));
  EXPECT_EQ(out, service.get());
  EXPECT_EQ(service.AddRef(), 2u);
  EXPECT_EQ(service.Release(), 1u);
  EXPECT_EQ(service.Release(), 0u);
}

TEST_F(SortServiceObjectTest, AnswersNoOtherInterface) {
  validator::SortServiceObject service = NewService();
  std::uint8_t oneBitOff[16];
  std::memcpy(oneBitOff, validator::kSortServiceInterfaceId, sizeof oneBitOff);
  oneBitOff[15] ^= 0x01;
  std::uint8_t byteSwappedData1[16];
  std::memcpy(byteSwappedData1, validator::kSortServiceInterfaceId, sizeof byteSwappedData1);
  std::swap(byteSwappedData1[0], byteSwappedData1[3]);
  std::swap(byteSwappedData1[1], byteSwappedData1[2]);
  const struct {
    const char* name;
    const std::uint8_t* iid;
  } others[] = {
      {"IUnknown", validator::kUnknownInterfaceId},
      {"ILog", validator::kLogInterfaceId},
      {"last bit off", oneBitOff},
      {"Data1 in the wrong byte order", byteSwappedData1},
  };
  for (const auto& other : others) {
    SCOPED_TRACE(other.name);
    void* out = kUntouched;
    EXPECT_EQ(Hex(service.QueryInterface(other.iid, &out)), Hex(validator::kNoInterface));
    EXPECT_EQ(out, kUntouched);
  }
  EXPECT_EQ(service.Release(), 0u);
}

TEST_F(SortServiceObjectTest, QueryWithNullPointersIsRefused) {
  validator::SortServiceObject service = NewService();
  void* out = kUntouched;
  EXPECT_EQ(Hex(service.QueryInterface(nullptr, &out)), Hex(validator::kPointerError));
  EXPECT_EQ(out, kUntouched);
  EXPECT_EQ(Hex(service.QueryInterface(validator::kSortServiceInterfaceId, nullptr)),
            Hex(validator::kPointerError));
  EXPECT_EQ(service.Release(), 0u);
}

TEST_F(SortServiceObjectTest, AcknowledgeGivesTheSameConstantTextForAnyValue) {
  validator::SortServiceObject service = NewService();
  int anything = 0;
  const QuorbelixChar* first = service.Acknowledge(nullptr);
  ASSERT_NE(first, nullptr);
  std::u16string text;
  for (const QuorbelixChar* unit = first; *unit != 0; ++unit) text += static_cast<char16_t>(*unit);
  EXPECT_EQ(text, u"YES , I GET IT");
  EXPECT_EQ(service.Acknowledge(&anything), first);
  EXPECT_EQ(service.Acknowledge(reinterpret_cast<void*>(std::uintptr_t{0xdeadbeef})), first);
  // The text is the library's, not the object's: it outlives the object.
  EXPECT_EQ(service.Release(), 0u);
  EXPECT_EQ(first[0], 'Y');
}

}  // namespace
}  // namespace quorbelix::testing
