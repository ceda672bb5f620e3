// "Did you mean": the word of a command line closest to a mistyped one, for its error message.
#pragma once

#include <string>
#include <vector>

namespace quorbelix::validator {

// The candidate within two edits of `word` (a letter added, dropped, changed, or two neighbours
// swapped; letter case counts as no edit) and nearer than half its own length, the nearest first
// in `candidates`' order; empty when there is none.
std::string ClosestWord(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace quorbelix::validator
