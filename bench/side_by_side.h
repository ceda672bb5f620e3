// What the side-by-side programs (this tree against another commit, alternating in one run) share:
// the median of a run's samples, and the sizes given on their command line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace quorbelix::benchmarks {

inline double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// "16,1024,16384" as sizes; empty when the text is not such a list of sizes an array may have.
inline std::vector<std::int64_t> ParseSizes(const char* text) {
  std::vector<std::int64_t> sizes;
  for (const char* at = text; *at != 0;) {
    char* end = nullptr;
    const long long size = std::strtoll(at, &end, 10);
    if (end == at || size < 0 || size > INT32_MAX) return {};
    sizes.push_back(size);
    at = *end == ',' ? end + 1 : end;
    if (*end != ',' && *end != 0) return {};
  }
  return sizes;
}

}  // namespace quorbelix::benchmarks
