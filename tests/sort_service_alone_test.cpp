// The sort service on its own, without the plugin library: linked with nothing of plugin/, an
// object reports to whichever host the source its maker gave returns at each Sort, and borrows
// it without a reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "quorbelix/quorbelix.hpp"
#include "sort_service/sort_service.h"
#include "text_formats/utf8.h"
#include "validator/recording_host.h"

namespace quorbelix::testing {
namespace {

IHost* heldHost = nullptr;

IHost* HeldHostForTest() {
  return heldHost;
}

std::vector<std::string> CallLines(const validator::RecordingHost& recorder) {
  std::vector<std::string> lines;
  for (const validator::RecordedCall& call : recorder.Calls())
    lines.push_back(validator::DescribeCall(call));
  return lines;
}

std::vector<std::string> Report(const validator::RecordingHost& recorder) {
  std::vector<std::string> lines;
  for (const std::u16string& line : recorder.LogLines())
    lines.push_back(text_formats::Utf8FromUtf16(line));
  return lines;
}

TEST(SortServiceAloneTest, ReportsToTheHostItsSourceGivesAtEachSort) {
  const std::string header = "C++ DLL调用Host提供的ILog服务，反馈排序结果：";
  const std::string rule(85, '-');
  validator::RecordingHost first;
  validator::RecordingHost second;
  heldHost = nullptr;
  ISortService* const service = SortService::Create(&HeldHostForTest);
  ASSERT_NE(service, nullptr);
  service->AddRef();

  std::int32_t values[] = {2, 1};
  service->Sort(values, 2);  // no host yet: sorted, reported to none
  EXPECT_EQ(values[0], 1);
  heldHost = static_cast<IHost*>(first.host());
  std::int32_t firstValues[] = {4, 3};
  service->Sort(firstValues, 2);
  heldHost = static_cast<IHost*>(second.host());
  std::int32_t secondValues[] = {6, 5};
  service->Sort(secondValues, 2);
  heldHost = nullptr;
  EXPECT_EQ(service->Release(), 0u);

  EXPECT_EQ(Report(first), (std::vector<std::string>{header, "3   4   ", rule}));
  EXPECT_EQ(Report(second), (std::vector<std::string>{header, "5   6   ", rule}));
  // Borrowed: the host is asked for its log and never counted up or down.
  const std::string logServiceId = "\"{0E048007-252A-44D7-9536-DDFF813B7408}\"";
  for (const validator::RecordingHost* recorder : {&first, &second}) {
    std::vector<std::string> hostCalls;
    for (const std::string& call : CallLines(*recorder))
      if (call.rfind("IHost[", 0) == 0) hostCalls.push_back(call);
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"IHost[11] HasService " + logServiceId,
                                                   "IHost[8] GetService " + logServiceId}));
    EXPECT_EQ(recorder->ReferenceImbalance(), "");
  }
}

}  // namespace
}  // namespace quorbelix::testing
