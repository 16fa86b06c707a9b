/*
 * Pins the numbers behind spelling suggestions: the edit distance between two words, the score
 * made from that distance and the word's metadata, and the order suggest gives its candidates. The
 * distance is checked first by itself and again for each scored pair, so the score table rests on
 * distances the code really yields. A lower score is better, and an empty misspelling switches the
 * ranking off.
 */
#include <gtest/gtest.h>

#include <limits>

#include "corvel/core/spell/edit_distance.h"
#include "corvel/core/spell/suggestions.h"

namespace corvel {
namespace {

TEST(EditDistance, Table) {
  struct Case {
    const char* source;
    const char* target;
    int distance;
  };
  // One set of rows serves the whole table, so each case also runs on whatever the case before it
  // left there, often with other lengths.
  EditDistanceRows rows;
  rows.previous = {9, 9, 9};  // contents on entry do not matter
  rows.before = {7};
  // Swapping two adjacent chars counts as one edit, as typing slips do
  // ("teh" for "the"); the swapped pair is not edited again, so "ca" is
  // three edits from "abc", not two.
  for (const Case& c : std::vector<Case>{{"book", "back", 2},
                                          {"ab", "ba", 1},
                                          {"teh", "the", 1},
                                          {"recieve", "receive", 1},
                                          {"abcd", "badc", 2},
                                          {"ca", "abc", 3},
                                          {"abc", "ca", 3},
                                          {"aab", "aba", 1},
                                          {"paris", "pairs", 1},
                                          {"", "cat", 3},
                                          {"cat", "", 3},
                                          {"", "", 0},
                                          {"kitten", "sitting", 3},
                                          {"Cat", "cat", 1},
                                          {"caf\u00e9", "cafe", 1}}) {
    EXPECT_EQ(edit_distance(chars_from_str(c.source), chars_from_str(c.target), rows), c.distance)
        << c.source << " -> " << c.target;
  }
}

// The result keeps the address of m, so the metadata must outlive it; pass a named object, not a
// temporary.
SimilarWord candidate(const CharVec& word, std::uint8_t d, const DictWordMetadata& m) { return {&m, word, d}; }

TEST(SuggestionScore, Table) {
  // The table below points at these three records. They differ in one field each, so the same pair
  // with another record shows what that field is worth: "wrod" to "word" scores 0 with plain and
  // -5 with common.
  DictWordMetadata plain, common, apostrophe;
  common.common = true;
  apostrophe.orth_info = orth::APOSTROPHE;
  EditDistanceRows rows;
  struct Case {
    const char* misspelled;
    const char* word;
    int distance;
    const DictWordMetadata* metadata;
    // Written as a sum where several parts add up. Each edit costs 10 and a shared first letter,
    // compared without case, gives 10 back, so "tink" to "thinks" starts at 20 - 10 before its
    // further bonus of 6.
    int score;
  };
  // Each distance is the one the search gives the pair, checked below:
  // "ie"/"ei", "re"/"er" and "ro"/"or" are swaps of adjacent letters, one
  // edit each.
  for (const Case& c : std::vector<Case>{
           {"recieve", "receive", 1, &plain, 10 - 10 - 11},
           {"recieve", "receive", 1, &common, 10 - 10 - 5 - 11},
           {"colour", "color", 1, &plain, -6},
           {"color", "colour", 1, &plain, -6},
           {"centre", "center", 1, &plain, 10 - 10 - 15},
           {"dont", "don't", 1, &apostrophe, 10 - 10 - 8 - 5},
           {"don't", "dont", 1, &plain, 10 - 10 - 8},
           {"wrod", "word", 1, &plain, 0},
           {"wrod", "word", 1, &common, -5},
           {"teh", "the", 1, &common, 10 - 10 - 5 - 6 - 6},
           {"teh", "tea", 1, &common, 10 - 10 - 5},
           {"cats", "bats", 1, &plain, 10 - 5},
           {"realise", "realize", 1, &plain, 10 - 10 - 6},
           {"travelled", "traveled", 1, &plain, -6},
           {"grey", "gray", 1, &plain, -6},
           {"tink", "think", 1, &plain, 10 - 10 - 6 - 6},
           {"tink", "thinks", 2, &plain, 20 - 10 - 6},
           {"brr", "grr", 1, &plain, 10 + 10},
           {"Xylophone", "xylophone", 1, &plain, 0},
       }) {
    CharVec m = chars_from_str(c.misspelled), w = chars_from_str(c.word);
    // The distance typed in the table is fed to the score by hand, so it is checked first;
    // otherwise a wrong entry would only show as a puzzling score.
    EXPECT_EQ(edit_distance(m, w, rows), c.distance) << c.misspelled << " -> " << c.word;
    EXPECT_EQ(spell_check::suggestion_score(m, candidate(w, static_cast<std::uint8_t>(c.distance), *c.metadata)),
              c.score)
        << c.misspelled << " -> " << c.word;
  }
  CharVec word = chars_from_str("cat");
  // With nothing to compare, the score is the largest value whatever the candidate, so all
  // candidates tie.
  EXPECT_EQ(spell_check::suggestion_score({}, candidate(word, 1, plain)), std::numeric_limits<std::int32_t>::max());
}

TEST(SuggestionOrder, ScoreThenIncomingOrder) {
  DictWordMetadata plain, common;
  common.common = true;
  CharVec bat = chars_from_str("bat"), cut = chars_from_str("cut"), cot = chars_from_str("cot"),
          cart = chars_from_str("cart");
  CharVec m = chars_from_str("cat");
  // All four are one edit from "cat", so distance alone cannot order them. "cot" leads through its
  // common flag, "bat" drops from first to last because its first letter differs, and "cut" stays
  // ahead of "cart" as it came in.
  std::vector<SimilarWord> in = {candidate(bat, 1, plain), candidate(cut, 1, plain), candidate(cot, 1, common),
                                 candidate(cart, 1, plain)};
  std::vector<std::string> got;
  for (auto w : spell_check::suggest(m, in)) got.push_back(chars_to_string(w));
  EXPECT_EQ(got, (std::vector<std::string>{"cot", "cut", "cart", "bat"}));
  // An empty misspelling keeps the incoming (distance) order.
  got.clear();
  for (auto w : spell_check::suggest({}, in)) got.push_back(chars_to_string(w));
  EXPECT_EQ(got, (std::vector<std::string>{"bat", "cut", "cot", "cart"}));
}

}  // namespace
}  // namespace corvel
