// A worker's checker on the real engine: what its dictionary holds, which
// rules it switches off, when it is rebuilt, and what a check answers.

#include "proofing/checker.h"

#include <gtest/gtest.h>

#include "corvel/core/spell/similar_word_search.h"
#include "proofing/built_in_words.h"
#include "proofing/words_hash.h"

namespace tessarel {
namespace {

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// 64 and 65 letters, as one word each.
const std::string k64 = "q" + repeated("uux", 21);
const std::string k65 = k64 + "z";

const corvel::MutableDictionary& curated() { return *corvel::MutableDictionary::shared_curated(); }

bool holds(const Checker& checker, std::string_view word) { return checker.dictionary->has_exact_word_str(word); }

std::vector<Complaint> spelling_of(const std::vector<Complaint>& complaints) {
  std::vector<Complaint> out;
  for (const Complaint& c : complaints)
    if (c.kind == "Spelling") out.push_back(c);
  return out;
}

TEST(Checker, HoldsTheBuiltInWordsAndTheUsersTrimmedWordsUpTo64Chars) {
  const std::vector<std::string> words = {k64, k65, "  Zorblatt\t", " ", "", "Qwyx"};
  const Checker checker = build_checker(words, words_hash(words));
  EXPECT_EQ(checker.words_hash, words_hash(words));
  for (std::string_view word : {"Tessarel", "eigenvalue", "the classic editor", "Poincare", "XeLaTeX"})
    EXPECT_TRUE(holds(checker, word)) << word;
  for (std::string_view word : BUILT_IN_WORDS) EXPECT_TRUE(holds(checker, word)) << word;
  EXPECT_TRUE(holds(checker, k64));
  EXPECT_FALSE(checker.dictionary->has_word_str(k65));
  EXPECT_TRUE(holds(checker, "Zorblatt"));
  EXPECT_FALSE(holds(checker, "  Zorblatt\t"));
  EXPECT_TRUE(holds(checker, "Qwyx"));
  EXPECT_FALSE(curated().has_word_str("Zorblatt"));  // the shared dictionary is only read
}

TEST(Checker, WordsTheDictionaryKnewKeepWhatItKnew) {
  // "don’t" with a typographic apostrophe is filed as the curated "don't";
  // a built-in word and a user word that the curated list has keep its
  // metadata (a word added without annotation only fills what is unset).
  const std::vector<std::string> words = {"house", "don’t", "Tessarel’s"};
  const Checker checker = build_checker(words, words_hash(words));
  for (std::string_view word : {"house", "don't", "quotient", "lemma", "preamble"}) {
    const corvel::DictWordMetadata* before = curated().word_metadata_from_str(word);
    ASSERT_NE(before, nullptr) << word;
    const corvel::DictWordMetadata* after = checker.dictionary->word_metadata_from_str(word);
    ASSERT_NE(after, nullptr) << word;
    EXPECT_EQ(*after, *before) << word;
  }
  const auto spelling = [](const corvel::Dictionary& dictionary, std::string_view word) {
    auto stored = dictionary.stored_spelling(corvel::chars_from_str(word));
    return stored ? corvel::chars_to_string(*stored) : std::string("(none)");
  };
  EXPECT_EQ(spelling(*checker.dictionary, "don’t"), spelling(curated(), "don't"));
  EXPECT_EQ(checker.dictionary->word_count(), build_checker({}, 0).dictionary->word_count() + 1);  // Tessarel's
  // A new word with a typographic apostrophe is found exactly in either form.
  EXPECT_TRUE(holds(checker, "Tessarel's"));
  EXPECT_TRUE(holds(checker, "Tessarel’s"));
}

TEST(Checker, SwitchesTheTwoRulesOffByName) {
  const Checker checker = build_checker({}, words_hash({}));
  for (std::string_view rule : DISABLED_RULES) {
    auto state = checker.group.settings.states().find(std::string(rule));
    ASSERT_NE(state, checker.group.settings.states().end()) << rule;
    EXPECT_EQ(state->second, corvel::RuleState::Off) << rule;
  }
  EXPECT_TRUE(checker.group.settings.is_enabled("SpellCheck"));
}

TEST(Checker, IsRebuiltOnlyWhenTheWordsAsReceivedChange) {
  std::optional<Checker> slot;
  struct Step {
    std::vector<std::string> words;
    bool builds;
  };
  const std::vector<Step> steps = {
      {{"alpha", "beta"}, true},     // the first check
      {{"alpha", "beta"}, false},    // the same words
      {{"beta", "alpha"}, true},     // the same words in another order
      {{"beta", "alpha"}, false},
      {{" beta", "alpha"}, true},    // the same dictionary, other words as received
      {{" beta", "alpha", ""}, true},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::uint64_t before = checker_builds();
    run_check(slot, "A plain sentence.", steps[i].words);
    EXPECT_EQ(checker_builds() - before, steps[i].builds ? 1u : 0u) << "step " << i;
    EXPECT_EQ(slot->words_hash, words_hash(steps[i].words));
  }
  // Another hash, the same words in the dictionary.
  const Checker spaced = build_checker({" Zorblatt ", "alpha"}, 1), plain = build_checker({"Zorblatt", "alpha"}, 2);
  EXPECT_TRUE(holds(spaced, "Zorblatt"));
  EXPECT_EQ(spaced.dictionary->word_count(), plain.dictionary->word_count());
  EXPECT_EQ(spaced.dictionary->word_count(), build_checker({}, 3).dictionary->word_count() + 1);
}

TEST(Checker, CheckersOfTheSameWordsShareOneDictionaryAndOneIndex) {
  const Checker a = build_checker({"Zorblatt"}, 11), b = build_checker({"Zorblatt"}, 11);
  const Checker other = build_checker({"Quixlet"}, 12);
  EXPECT_EQ(a.dictionary, b.dictionary);
  EXPECT_NE(a.dictionary, other.dictionary);
  EXPECT_TRUE(holds(other, "Quixlet"));
  EXPECT_FALSE(holds(a, "Quixlet"));
  EXPECT_EQ(corvel::shared_similar_word_index(a.dictionary), corvel::shared_similar_word_index(b.dictionary));
  EXPECT_NE(corvel::shared_similar_word_index(a.dictionary), corvel::shared_similar_word_index(other.dictionary));
}

TEST(Checker, FlagsWhatNoDictionaryHoldsInChars) {
  std::optional<Checker> slot;
  const std::vector<std::string> words = {k64, k65};
  struct Case {
    std::string text;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spelling;  // from, to
  };
  const std::vector<Case> cases = {
      {"She recieved the letter.", {{4, 12}}},
      {"😀 She recieved the letter.", {{6, 14}}},  // the emoji is one char
      {"The eigenvalue of Tessarel is typeset in LaTeX.", {}},
      {"A " + k64 + " and a " + k65 + ".", {{2 + 64 + 7, 2 + 64 + 7 + 65}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
    for (const Complaint& complaint : spelling_of(run_check(slot, c.text, words)))
      seen.emplace_back(complaint.from, complaint.to);
    EXPECT_EQ(seen, c.spelling) << c.text;
  }
  const std::vector<Complaint> received = spelling_of(run_check(slot, "She recieved the letter.", words));
  ASSERT_EQ(received.size(), 1u);
  ASSERT_FALSE(received[0].suggestions.empty());
  EXPECT_EQ(received[0].suggestions[0], "received");
  EXPECT_TRUE(received[0].args.empty());
}

}  // namespace
}  // namespace tessarel
