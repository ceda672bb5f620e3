// Saying, on standard error, that a sort will take long. The contract's sort is the exchange sort,
// one decision per pair of values, so its time grows with the square of the count: ten million
// values take minutes natively and more than half an hour under Wine. Before such a sort the demo
// host says how many decisions it is and about how long it will take here, timed from a short sort
// of the same plugin; on a terminal it then shows the time elapsed until the sort returns.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorbelix::plugin_host {

// From this many values on, a sort is worth a word.
inline constexpr std::size_t kManyValues = 100000;

// The decisions of the exchange sort of `count` values: count * (count - 1) / 2.
std::uint64_t SortDecisions(std::size_t count);

// About how long `sort` takes for all of `values`, in seconds, from timing it on copies of their
// first few thousands (more, until the timing is long enough to trust) and scaling by the count of
// decisions. The copies are sorted, `values` are not. `sort` is the plugin's Sort.
double EstimateSortSeconds(const std::vector<std::int32_t>& values,
                           const std::function<void(std::int32_t*, std::int32_t)>& sort);

// "plugin-host: sorting 2000000 values: 1999999000000 decisions, about 25 s here", with its line
// end.
std::string LongSortNotice(std::size_t count, double seconds);

// "0.4 s", "25 s", "12 min", "1.5 h".
std::string FormatDuration(double seconds);

// While it lives, rewrites one line of standard error each second with the time elapsed and the
// estimate ("plugin-host: sorting, 12 s of about 25 s"); the line is cleared when it goes.
// [owned by the thread that sorts; its own thread only writes]
class ElapsedLine {
 public:
  explicit ElapsedLine(double estimatedSeconds);
  ElapsedLine(const ElapsedLine&) = delete;
  ElapsedLine& operator=(const ElapsedLine&) = delete;
  ~ElapsedLine();

 private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace quorbelix::plugin_host
