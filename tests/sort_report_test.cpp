// Sort: the array sorted in place, and the report written to the host's log through the held host,
// with every quiet refusal of a host that will not give its log.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/plugin_fixture.h"
#include "tests/value_lines_reference.h"

namespace quorbelix::testing {
namespace {

const std::string kHeader = "C++ DLL调用Host提供的ILog服务，反馈排序结果：";
const std::string kRule(85, '-');
const std::string kLogServiceId = "\"{0E048007-252A-44D7-9536-DDFF813B7408}\"";
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class SortReportTest : public PluginTest {
 protected:
  // Sorts `values` through a new object with `recorder` as the held host; returns the array.
  std::vector<std::int32_t> SortWith(validator::RecordingHost& recorder,
                                     std::vector<std::int32_t> values) {
    plugin().InitializePlugin(recorder.host());
    validator::SortServiceObject service = NewService();
    recorder.ClearCalls();
    service.Sort(values.data(), static_cast<std::int32_t>(values.size()));
    EXPECT_EQ(service.Release(), 0u);
    plugin().UninitializePlugin(nullptr);
    return values;
  }

  std::vector<std::string> ReportOf(validator::RecordingHost& recorder) {
    return Utf8Lines(recorder.LogLines());
  }
};

TEST_F(SortReportTest, SortsAndReportsThroughTheHostsLog) {
  EXPECT_EQ(SortWith(host_, {5, -1, 3, 3}), (std::vector<std::int32_t>{-1, 3, 3, 5}));
  const std::vector<std::string> expected = {
      "IHost[11] HasService " + kLogServiceId,
      "IHost[8] GetService " + kLogServiceId,
      "log service[0] QueryInterface",
      "ILog[3] Write \"" + kHeader + "\"",
      "ILog[3] Write \"-1   3   3   5   \"",
      "ILog[3] Write \"" + kRule + "\"",
      // ILog first, then the service object, each exactly once.
      "ILog[2] Release",
      "log service[2] Release",
      "IHost[2] Release",
  };
  EXPECT_EQ(CallLines(host_), expected);
}

TEST_F(SortReportTest, SortsEveryShapeOfInput) {
  const struct {
    std::vector<std::int32_t> values, sorted;
    std::string line;
  } cases[] = {
      {{3, 1, 2}, {1, 2, 3}, "1   2   3   "},
      {{1, 2, 3, 4}, {1, 2, 3, 4}, "1   2   3   4   "},
      {{7, 7, 7}, {7, 7, 7}, "7   7   7   "},
      {{42}, {42}, "42   "},
      {{}, {}, ""},
      {{0, kMax, -1, kMin, 1}, {kMin, -1, 0, 1, kMax}, "-2147483648   -1   0   1   2147483647   "},
      {{-10, 10, -100, 100}, {-100, -10, 10, 100}, "-100   -10   10   100   "},
  };
  for (const auto& sortCase : cases) {
    SCOPED_TRACE("expecting \"" + sortCase.line + "\"");
    validator::RecordingHost recorder;
    EXPECT_EQ(SortWith(recorder, sortCase.values), sortCase.sorted);
    EXPECT_EQ(ReportOf(recorder), (std::vector<std::string>{kHeader, sortCase.line, kRule}));
    EXPECT_EQ(recorder.ReferenceImbalance(), "");
  }
}

TEST_F(SortReportTest, TheListLineIsTwelveCodeUnitsForThreeOneDigitValues) {
  SortWith(host_, {3, 1, 2});
  ASSERT_EQ(host_.LogLines().size(), 3u);
  EXPECT_EQ(host_.LogLines()[1], u"1   2   3   ");
}

TEST_F(SortReportTest, HostsThatWithholdTheirLogGetNoReport) {
  const struct {
    const char* name;
    validator::HostBehaviour behaviour;
    std::vector<std::string> calls;
  } hosts[] = {
      {"no log service", {0, true, true, true}, {"IHost[11] HasService " + kLogServiceId}},
      // Only the low byte of HasService's answer counts.
      {"no log service, upper bits set",
       {0xFFFFFF00u, true, true, true},
       {"IHost[11] HasService " + kLogServiceId}},
      {"service slot left empty",
       {1, false, true, true},
       {"IHost[11] HasService " + kLogServiceId, "IHost[8] GetService " + kLogServiceId}},
      {"ILog refused",
       {1, true, false, true},
       {"IHost[11] HasService " + kLogServiceId, "IHost[8] GetService " + kLogServiceId,
        "log service[0] QueryInterface", "log service[2] Release"}},
  };
  for (const auto& refusing : hosts) {
    SCOPED_TRACE(refusing.name);
    validator::RecordingHost recorder(refusing.behaviour);
    EXPECT_EQ(SortWith(recorder, {2, 3, 1}), (std::vector<std::int32_t>{1, 2, 3}));
    std::vector<std::string> calls = refusing.calls;
    calls.push_back("IHost[2] Release");
    EXPECT_EQ(CallLines(recorder), calls);
    EXPECT_EQ(recorder.ReferenceImbalance(), "");
  }
}

TEST_F(SortReportTest, AnyNonzeroLowByteMeansTheLogServiceExists) {
  validator::HostBehaviour behaviour;
  behaviour.hasServiceAnswer = 0xABCDEF01u;
  validator::RecordingHost recorder(behaviour);
  SortWith(recorder, {1});
  EXPECT_EQ(ReportOf(recorder), (std::vector<std::string>{kHeader, "1   ", kRule}));
}

TEST_F(SortReportTest, WithoutAHostItSortsAndReportsNothing) {
  std::vector<std::int32_t> values = {3, -3, 0};
  validator::SortServiceObject service = NewService();
  service.Sort(values.data(), 3);  // before InitializePlugin
  EXPECT_EQ(values, (std::vector<std::int32_t>{-3, 0, 3}));
  plugin().InitializePlugin(host_.host());
  plugin().UninitializePlugin(nullptr);
  values = {9, 8};
  service.Sort(values.data(), 2);  // after UninitializePlugin: the released host is not touched
  EXPECT_EQ(values, (std::vector<std::int32_t>{8, 9}));
  EXPECT_EQ(service.Release(), 0u);
  EXPECT_EQ(CallLines(host_), (std::vector<std::string>{"IHost[1] AddRef", "IHost[2] Release"}));
}

TEST_F(SortReportTest, AnObjectReportsToTheHostHeldWhenItSorts) {
  validator::RecordingHost second;
  validator::SortServiceObject service = NewService();  // before InitializePlugin
  std::int32_t values[] = {2, 1};
  plugin().InitializePlugin(host_.host());
  service.Sort(values, 2);
  EXPECT_EQ(ReportOf(host_), (std::vector<std::string>{kHeader, "1   2   ", kRule}));
  plugin().InitializePlugin(second.host());
  service.Sort(values, 2);
  EXPECT_EQ(ReportOf(second), (std::vector<std::string>{kHeader, "1   2   ", kRule}));
  EXPECT_EQ(ReportOf(host_).size(), 3u);
  EXPECT_EQ(service.Release(), 0u);
  plugin().UninitializePlugin(nullptr);
  EXPECT_EQ(second.ReferenceImbalance(), "");
}

TEST_F(SortReportTest, NoArrayOrNoCountIsTheEmptyReport) {
  plugin().InitializePlugin(host_.host());
  validator::SortServiceObject service = NewService();
  std::int32_t untouched[] = {2, 1};
  service.Sort(nullptr, 5);
  service.Sort(untouched, 0);
  service.Sort(untouched, -7);
  EXPECT_EQ(untouched[0], 2);
  EXPECT_EQ(untouched[1], 1);
  EXPECT_EQ(service.Release(), 0u);
  const std::vector<std::string> empty = {kHeader, "", kRule};
  std::vector<std::string> three;
  for (int time = 0; time < 3; ++time) three.insert(three.end(), empty.begin(), empty.end());
  EXPECT_EQ(ReportOf(host_), three);
}

// Every value line is the reference formatting of the sorted values: a list longer than one line
// is split between entries, exactly where the reference splits it, and every value is reported.
TEST_F(SortReportTest, ValueLinesAreTheReferenceFormatting) {
  std::vector<std::int32_t> oneMore = ExactlyOneLine();
  oneMore.push_back(104);
  const struct {
    const char* name;
    std::vector<std::int32_t> values;
    std::size_t valueLines;
  } cases[] = {
      {"no values", {}, 1},
      {"one value", {-1}, 1},
      {"the extremes, 0 and -1", {kMax, 0, kMin, -1}, 1},
      {"24 one-digit values", std::vector<std::int32_t>(24, 5), 1},
      {"25 one-digit values", std::vector<std::int32_t>(25, 5), 2},
      {"exactly 99 code units", ExactlyOneLine(), 1},
      {"one entry past 99", oneMore, 2},
      {"every length", ValuesOfEveryLength(), 6},
      {"100 smallest values", std::vector<std::int32_t>(100, kMin), 15},
      {"1000 values", std::vector<std::int32_t>(1000, -123456), 112},
  };
  for (const auto& listCase : cases) {
    SCOPED_TRACE(listCase.name);
    validator::RecordingHost recorder;
    const std::vector<std::int32_t> sorted = SortWith(recorder, listCase.values);
    const std::vector<std::string> report = ReportOf(recorder);
    ASSERT_EQ(report.size(), listCase.valueLines + 2);
    EXPECT_EQ(report.front(), kHeader);
    EXPECT_EQ(report.back(), kRule);
    const std::vector<std::string> valueLines(report.begin() + 1, report.end() - 1);
    EXPECT_EQ(valueLines, ReferenceValueLines(sorted));
    for (std::size_t line = 1; line + 1 < report.size(); ++line)
      EXPECT_LE(recorder.LogLines()[line].size(), 99u) << "line " << line;
  }
}

}  // namespace
}  // namespace quorbelix::testing
