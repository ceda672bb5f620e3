// validator/suggestion.h: the word meant by a mistyped one.
#include "validator/suggestion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorbelix::validator {
namespace {

TEST(SuggestionTest, NamesTheWordWithinTwoEditsOnly) {
  const std::vector<std::string> options = {"--plugin", "--help", "--list", "--filter"};
  const struct {
    const char* typed;
    const char* meant;
  } cases[] = {
      {"--plugn", "--plugin"},    // a letter dropped
      {"--pluginn", "--plugin"},  // one added
      {"--lsit", "--list"},       // two neighbours swapped: one edit
      {"--LIST", "--list"},       // case is no edit
      {"-help", "--help"},
      {"--fitler", "--filter"},
      {"--lst", "--list"},
      {"--frobnicate", ""},
      {"--l", ""},  // three edits
      {"x", ""},
      {"", ""},
  };
  for (const auto& slip : cases) {
    SCOPED_TRACE(slip.typed);
    EXPECT_EQ(ClosestWord(slip.typed, options), slip.meant);
  }
}

TEST(SuggestionTest, AShortWordNeedsMostOfItsLetters) {
  EXPECT_EQ(ClosestWord("chek", {"check"}), "check");
  EXPECT_EQ(ClosestWord("chk", {"check"}), "check");
  EXPECT_EQ(ClosestWord("ch", {"check"}), "");
  EXPECT_EQ(ClosestWord("5", {"check"}), "");
  EXPECT_EQ(ClosestWord("ab", {"cd"}), "");  // two edits of a two-letter word: anything
}

TEST(SuggestionTest, TheNearestWins) {
  EXPECT_EQ(ClosestWord("--lisp", {"--json", "--list"}), "--list");
  EXPECT_EQ(ClosestWord(std::string(1000, 'x'), {"check"}), "");
}

}  // namespace
}  // namespace quorbelix::validator
