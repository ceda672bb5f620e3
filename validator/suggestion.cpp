#include "validator/suggestion.h"

#include <algorithm>
#include <cstddef>

namespace quorbelix::validator {
namespace {

char Lower(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

// Edits between the two (the optimal string alignment distance), case ignored.
std::size_t Distance(const std::string& from, const std::string& to) {
  std::vector<std::vector<std::size_t>> cost(from.size() + 1,
                                             std::vector<std::size_t>(to.size() + 1));
  for (std::size_t i = 0; i <= from.size(); ++i) cost[i][0] = i;
  for (std::size_t j = 0; j <= to.size(); ++j) cost[0][j] = j;
  for (std::size_t i = 1; i <= from.size(); ++i) {
    for (std::size_t j = 1; j <= to.size(); ++j) {
      const std::size_t change = Lower(from[i - 1]) == Lower(to[j - 1]) ? 0 : 1;
      cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1, cost[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && Lower(from[i - 1]) == Lower(to[j - 2]) &&
          Lower(from[i - 2]) == Lower(to[j - 1])) {
        cost[i][j] = std::min(cost[i][j], cost[i - 2][j - 2] + 1);
      }
    }
  }
  return cost[from.size()][to.size()];
}

}  // namespace

std::string ClosestWord(const std::string& word, const std::vector<std::string>& candidates) {
  // A command line is short, and a word far longer than every candidate is no slip of one.
  constexpr std::size_t kMostEdits = 2;
  std::string closest;
  std::size_t best = kMostEdits + 1;
  for (const std::string& candidate : candidates) {
    if (word.size() > candidate.size() + kMostEdits) continue;
    const std::size_t distance = Distance(word, candidate);
    if (distance < best && 2 * distance < candidate.size()) {
      best = distance;
      closest = candidate;
    }
  }
  return closest;
}

}  // namespace quorbelix::validator
