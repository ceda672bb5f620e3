// What the probe plugin saw, as its ProbeRecord export hands it to the tests.
#pragma once

#include <atomic>

namespace quorbelix::testing {

struct ProbeRecord {
  std::atomic<int> initializations{0};
  std::atomic<int> uninitializations{0};
  std::atomic<int> objects{0};             // alive now
  std::atomic<int> sortsUninitialized{0};  // Sorts while no host was held
};

}  // namespace quorbelix::testing
