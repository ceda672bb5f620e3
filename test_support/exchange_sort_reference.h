// The exchange sort as its definition reads, which every kernel must match, the loop a careful
// programmer writes of it, which the benchmarks measure every kernel against, and the shapes of
// input they run them on. For the tests, the benchmark and the fuzz targets only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace quorbelix::testing {

inline constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

inline void StraightforwardExchangeSort(std::int32_t* values, std::int32_t count) {
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    for (std::int32_t j = i + 1; j < count; ++j) {
      if (values[i] > values[j]) std::swap(values[i], values[j]);
    }
  }
}

// The same passes with the running value kept in a register: a value below it is exchanged, with
// a branch taken only then. The strongest simple form of the loop.
inline void RegisterLoopExchangeSort(std::int32_t* values, std::int32_t count) {
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    std::int32_t running = values[i];
    for (std::int32_t j = i + 1; j < count; ++j) {
      const std::int32_t value = values[j];
      if (value < running) {
        values[j] = running;
        running = value;
      }
    }
    values[i] = running;
  }
}

using Values = std::vector<std::int32_t>;
using Random = std::mt19937;

// Uniform over all 32-bit values, with both extremes somewhere among them.
inline Values UniformValues(std::size_t size, Random& random) {
  std::uniform_int_distribution<std::int32_t> any(kMin, kMax);
  Values values(size);
  for (std::int32_t& value : values) value = any(random);
  if (size >= 2) {
    std::uniform_int_distribution<std::size_t> position(0, size - 1);
    values[position(random)] = kMin;
    values[position(random)] = kMax;
  }
  return values;
}

struct Shape {
  const char* name;
  std::function<Values(std::size_t, Random&)> make;
};

inline const Shape kShapes[] = {
    {"uniform", UniformValues},
    {"sorted",
     [](std::size_t size, Random& random) {
       Values values = UniformValues(size, random);
       std::sort(values.begin(), values.end());
       return values;
     }},
    {"reverse",
     [](std::size_t size, Random& random) {
       Values values = UniformValues(size, random);
       std::sort(values.begin(), values.end(), std::greater<>());
       return values;
     }},
    // Descending with ties: an equal value stops a descending run.
    {"reverse, repeats",
     [](std::size_t size, Random& random) {
       std::uniform_int_distribution<std::int32_t> few(0, static_cast<std::int32_t>(size / 2));
       Values values(size);
       for (std::int32_t& value : values) value = few(random);
       std::sort(values.begin(), values.end(), std::greater<>());
       return values;
     }},
    {"all equal",
     [](std::size_t size, Random& random) {
       const std::int32_t choices[] = {kMin, -1, 0, kMax};
       return Values(size, choices[std::uniform_int_distribution<int>(0, 3)(random)]);
     }},
    {"four distinct",
     [](std::size_t size, Random& random) {
       const std::int32_t choices[] = {kMin, -1, 0, kMax};
       std::uniform_int_distribution<int> choice(0, 3);
       Values values(size);
       for (std::int32_t& value : values) value = choices[choice(random)];
       return values;
     }},
    // Sorted with one pair in sixteen exchanged: passes switch between runs of blocks with no
    // value below the running value and runs with some, at places that move with the seed.
    {"nearly sorted",
     [](std::size_t size, Random& random) {
       Values values = UniformValues(size, random);
       std::sort(values.begin(), values.end());
       if (size < 2) return values;
       std::uniform_int_distribution<std::size_t> position(0, size - 1);
       for (std::size_t moved = 0; moved < size / 16 + 1; ++moved)
         std::swap(values[position(random)], values[position(random)]);
       return values;
     }},
};

}  // namespace quorbelix::testing
