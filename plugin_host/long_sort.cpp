#include "plugin_host/long_sort.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace quorbelix::plugin_host {
namespace {

using Clock = std::chrono::steady_clock;

// Timings shorter than this say more about the clock and the caches than about the sort.
constexpr double kTrustedSeconds = 0.05;
constexpr std::size_t kFirstSample = 4096;

}  // namespace

std::uint64_t SortDecisions(std::size_t count) {
  const std::uint64_t values = count;
  return values < 2 ? 0 : values * (values - 1) / 2;
}

double EstimateSortSeconds(const std::vector<std::int32_t>& values,
                           const std::function<void(std::int32_t*, std::int32_t)>& sort) {
  // Never more than an eighth of the values: a sixty-fourth of the sort's time.
  const std::size_t largest = std::max(values.size() / 8, std::min(values.size(), kFirstSample));
  std::size_t sample = std::min(kFirstSample, largest);
  for (;;) {
    std::vector<std::int32_t> copy(values.begin(), values.begin() + sample);
    const Clock::time_point start = Clock::now();
    sort(copy.data(), static_cast<std::int32_t>(copy.size()));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (seconds >= kTrustedSeconds || sample * 2 > largest || SortDecisions(sample) == 0) {
      const std::uint64_t decisions = SortDecisions(sample);
      return decisions == 0 ? 0
                            : seconds * static_cast<double>(SortDecisions(values.size())) /
                                  static_cast<double>(decisions);
    }
    sample *= 2;
  }
}

std::string FormatDuration(double seconds) {
  char text[32];
  if (seconds < 10) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  } else if (seconds < 120) {
    std::snprintf(text, sizeof text, "%.0f s", seconds);
  } else if (seconds < 7200) {
    std::snprintf(text, sizeof text, "%.0f min", seconds / 60);
  } else {
    std::snprintf(text, sizeof text, "%.1f h", seconds / 3600);
  }
  return text;
}

std::string LongSortNotice(std::size_t count, double seconds) {
  return "plugin-host: sorting " + std::to_string(count) +
         " values: " + std::to_string(SortDecisions(count)) + " decisions, about " +
         FormatDuration(seconds) + " here\n";
}

ElapsedLine::ElapsedLine(double estimatedSeconds)
    : thread_([this, estimatedSeconds] {
        const Clock::time_point start = Clock::now();
        const std::string about = FormatDuration(estimatedSeconds);
        std::size_t width = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopped_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; })) {
          const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
          const std::string line =
              "plugin-host: sorting, " + FormatDuration(elapsed) + " of about " + about;
          width = std::max(width, line.size());
          std::fprintf(stderr, "\r%-*s", static_cast<int>(width), line.c_str());
          std::fflush(stderr);
        }
        if (width > 0) std::fprintf(stderr, "\r%*s\r", static_cast<int>(width), "");
        std::fflush(stderr);
      }) {}

ElapsedLine::~ElapsedLine() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  stopped_.notify_one();
  thread_.join();
}

}  // namespace quorbelix::plugin_host
