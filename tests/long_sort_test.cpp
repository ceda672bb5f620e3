// What the demo host says before a long sort: the count of decisions, the estimate's sample (never
// more than an eighth of the values, never changing them) and how durations read.
#include "plugin_host/long_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace quorbelix::testing {
namespace {

using plugin_host::EstimateSortSeconds;
using plugin_host::FormatDuration;
using plugin_host::LongSortNotice;
using plugin_host::SortDecisions;

TEST(LongSortTest, CountsOneDecisionPerPair) {
  EXPECT_EQ(SortDecisions(0), 0u);
  EXPECT_EQ(SortDecisions(1), 0u);
  EXPECT_EQ(SortDecisions(2), 1u);
  EXPECT_EQ(SortDecisions(100000), 4999950000u);
  // Beyond 32 bits well before the largest count.
  EXPECT_EQ(SortDecisions(2147483647), 2305843005992468481u);
}

TEST(LongSortTest, TimesCopiesOfASampleAndLeavesTheValues) {
  for (const std::size_t count : {std::size_t{10}, std::size_t{5000}, std::size_t{100000}}) {
    SCOPED_TRACE(count);
    std::vector<std::int32_t> values(count);
    std::iota(values.rbegin(), values.rend(), 0);
    const std::vector<std::int32_t> before = values;
    std::vector<std::size_t> samples;
    // Takes no time, so the sample grows as far as it may.
    const double seconds = EstimateSortSeconds(values, [&](std::int32_t* copy, std::int32_t size) {
      EXPECT_TRUE(copy < values.data() || copy >= values.data() + values.size());
      samples.push_back(static_cast<std::size_t>(size));
    });
    EXPECT_GE(seconds, 0);
    EXPECT_EQ(values, before);
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.front(), std::min<std::size_t>(count, 4096));
    for (const std::size_t sample : samples)
      EXPECT_LE(sample, std::max<std::size_t>(count / 8, 4096));
    if (count == 100000) {
      EXPECT_EQ(samples.back(), 8192u);
    }
  }
}

TEST(LongSortTest, SaysDurationsInUnitsThatFit) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{0.04, "0.0 s"}, {2.46, "2.5 s"},  {25.4, "25 s"},
               {630, "10 min"}, {2220, "37 min"}, {9000, "2.5 h"}};
  for (const auto& expected : cases) EXPECT_EQ(FormatDuration(expected.seconds), expected.text);
  EXPECT_EQ(LongSortNotice(2000000, 25),
            "plugin-host: sorting 2000000 values: 1999999000000 decisions, about 25 s here\n");
}

}  // namespace
}  // namespace quorbelix::testing
