// Any array and count through Sort, with a recording host whose misbehaviour the input chooses.
//
// Input: one byte of choices, four bytes of HasService's whole 32-bit answer, four bytes of count,
// then the values, four bytes each, little-endian. The array is exactly the values given; the
// count handed to Sort is the number of values unless the input asks for a count of its own at or
// below zero (a count above the array's length would be the host breaking the contract).
//
// Checked: the array ends as the plain exchange sort leaves it; the host's log sees the header,
// the value lines and the rule, or nothing when the host gives no log; every line is at most 99
// code units; the value lines together are each value's decimal text and three blanks, in order;
// and every reference the plugin took on the host's objects was given back exactly once.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "test_support/exchange_sort_reference.h"
#include "text_formats/utf8.h"
#include "validator/contract.h"
#include "validator/recording_host.h"
#include "validator/sort_service_object.h"

namespace {

using quorbelix::fuzz::Require;
using quorbelix::testing::StraightforwardExchangeSort;
namespace hosting = quorbelix::hosting;
namespace text_formats = quorbelix::text_formats;
namespace validator = quorbelix::validator;

enum Choice : std::uint8_t {
  kNoHost = 1 << 0,            // InitializePlugin is never called
  kNoLogService = 1 << 1,      // GetService leaves its slot empty
  kNoLogInterface = 1 << 2,    // the log service's QueryInterface leaves its slot empty
  kOwnCount = 1 << 3,          // the count comes from the input, forced to zero or below
  kChosenHasService = 1 << 4,  // HasService answers the input's 32 bits rather than 1
};

const std::u16string kReportHeader = u"C++ DLL调用Host提供的ILog服务，反馈排序结果：";
const std::u16string kReportRule(85, u'-');
constexpr std::size_t kLineCapacity = 99;

std::uint32_t ReadWord(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

std::u16string ValueListText(const std::vector<std::int32_t>& values, std::int32_t count) {
  std::u16string text;
  for (std::int32_t index = 0; index < count; ++index) {
    for (char digit : std::to_string(values[static_cast<std::size_t>(index)]))
      text += static_cast<char16_t>(digit);
    text += u"   ";
  }
  return text;
}

std::string Show(const std::u16string& text) {
  return "\"" + text_formats::Utf8FromUtf16(text) + "\"";
}

void CheckReport(const std::vector<std::u16string>& lines, const std::vector<std::int32_t>& sorted,
                 std::int32_t count) {
  for (const std::u16string& line : lines)
    Require(line.size() <= kLineCapacity, "a line longer than 99 code units: " + Show(line));
  Require(lines.size() >= 3, "a report of fewer than three lines");
  Require(lines.front() == kReportHeader, "the report does not begin with the header");
  Require(lines.back() == kReportRule, "the report does not end with the rule");
  std::u16string valueText;
  for (std::size_t index = 1; index + 1 < lines.size(); ++index) valueText += lines[index];
  const std::u16string expected = ValueListText(sorted, count);
  Require(valueText == expected,
          "the value lines say " + Show(valueText) + " rather than " + Show(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeaderSize = 9;
  if (size < kHeaderSize) return -1;
  const std::uint8_t choices = data[0];
  validator::HostBehaviour behaviour;
  if (choices & kChosenHasService) behaviour.hasServiceAnswer = ReadWord(data + 1);
  behaviour.givesLogService = !(choices & kNoLogService);
  behaviour.logAnswersILog = !(choices & kNoLogInterface);

  std::vector<std::int32_t> values((size - kHeaderSize) / 4);
  for (std::size_t index = 0; index < values.size(); ++index)
    values[index] = static_cast<std::int32_t>(ReadWord(data + kHeaderSize + 4 * index));
  std::int32_t count = static_cast<std::int32_t>(values.size());
  if (choices & kOwnCount) {
    const std::int32_t chosen = static_cast<std::int32_t>(ReadWord(data + 5));
    count = chosen > 0 ? -chosen : chosen;
  }

  const hosting::PluginExports& plugin = quorbelix::fuzz::Plugin();
  validator::RecordingHost recorder(behaviour);
  const bool initialised = !(choices & kNoHost);
  if (initialised) plugin.InitializePlugin(recorder.host());
  const validator::SortServiceObject service(plugin.GetCppObject(validator::kSortServiceId));
  Require(service.get() != nullptr, "no sort service object");
  Require(service.AddRef() == 1, "a new object's first AddRef did not return 1");

  std::vector<std::int32_t> expected = values;
  StraightforwardExchangeSort(expected.data(), count);
  // Exactly as many values as the count says, so the address sanitizer sees any step past them.
  std::vector<std::int32_t> array = values;
  service.Sort(array.empty() ? nullptr : array.data(), count);
  Require(array == expected, "the array differs from the exchange sort's result");

  Require(service.Release() == 0, "the last Release did not return 0");
  if (initialised) plugin.UninitializePlugin(nullptr);

  const std::vector<std::u16string> lines = recorder.LogLines();
  const bool reportExpected = initialised && (behaviour.hasServiceAnswer & 0xFF) != 0 &&
                              behaviour.givesLogService && behaviour.logAnswersILog;
  if (reportExpected) {
    CheckReport(lines, expected, count < 0 ? 0 : count);
  } else {
    Require(lines.empty(), "a report was written where the host gives no log");
  }
  const std::string imbalance = recorder.ReferenceImbalance();
  Require(imbalance.empty(), "references off: " + imbalance);
  return 0;
}
