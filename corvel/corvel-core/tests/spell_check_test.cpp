#include "corvel/core/linting/spell_check.h"

#include <gtest/gtest.h>

#include <random>

#include "fixture_dictionary.h"
#include "test_util.h"

namespace corvel {
namespace {

using testing::document_with;
using testing::fixture_dictionary;

std::shared_ptr<MutableDictionary> spelling_fixture() {
  return fixture_dictionary({
      {"Paris", "p"},   {"the", "c"},     {"cat", "n"},     {"sat", "v"},    {"colour", "nB"},
      {"color", "nA"},  {"colours", "nB"}, {"eBay", "p"},   {"bay", "n"},    {"tax", "n"},
      {"Texas", "p"},   {"mat", "n"},     {"happy", ""},    {"cab", "n"},    {"Normal", "pA"},
      {"normal", ""},   {"Karl", "p"},    {"U", "n"},       {"N", "n"},
  });
}

// Counts the searches of the real index it stands in front of.
class CountingSearch final : public SimilarWordSearch {
public:
  CountingSearch(const Dictionary& dictionary, int* searches) : inner_(dictionary), searches_(searches) {}
  std::vector<SimilarWord> similar_words(CharSlice word, std::uint8_t d, std::size_t k) const override {
    return inner_.similar_words(word, d, k);
  }
  std::vector<SimilarWord> search(CharSlice word, std::span<const std::uint8_t> distances, std::size_t k,
                                  const CandidateFilter& accept) const override {
    ++*searches_;
    return inner_.search(word, distances, k, accept);
  }

private:
  IndexedSimilarWordSearch inner_;
  int* searches_;
};

struct Seen {
  std::string word;
  std::string message;
  std::vector<std::string> suggestions;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  out << s.word << " / " << s.message << " /";
  for (const auto& x : s.suggestions) out << " " << x;
  return out;
}

std::vector<Seen> seen(SpellCheck& rule, const Document& doc) {
  std::vector<Seen> out;
  for (const Lint& lint : rule.lint(doc)) {
    EXPECT_EQ(lint.lint_kind, LintKind::Spelling);
    EXPECT_EQ(lint.priority, 63);
    Seen s{doc.span_text(lint.span), lint.message, {}};
    for (const Suggestion& sug : lint.suggestions) {
      EXPECT_EQ(sug.kind, Suggestion::Kind::ReplaceWith);
      s.suggestions.push_back(chars_to_string(sug.chars));
    }
    out.push_back(s);
  }
  return out;
}

struct SpellCase {
  const char* name;
  const char* text;
  Dialect dialect;
  std::vector<Seen> expected;
};

// Cases print by name, not as raw bytes.
void PrintTo(const SpellCase& c, std::ostream* out) { *out << c.name; }

class SpellCheckCases : public ::testing::TestWithParam<SpellCase> {};

TEST_P(SpellCheckCases, Lints) {
  const SpellCase& c = GetParam();
  auto dict = spelling_fixture();
  SpellCheck rule(dict, c.dialect);
  EXPECT_EQ(seen(rule, document_with(c.text, *dict)), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpellCheckCases,
    ::testing::Values(
        // A place name written in lower case: the stored capital form is offered.
        SpellCase{"LowerCaseProperNoun", "paris", Dialect::American,
                  {{"paris", "Did you mean `Paris`?", {"Paris"}}}},
        // A capital at a sentence start finds the lower-case stored word.
        SpellCase{"CapitalizedCommonWord", "The cat", Dialect::American, {}},
        // British-only spellings are flagged under American, and only words of
        // no dialect or of American are offered.
        SpellCase{"BritishUnderAmerican", "colour", Dialect::American,
                  {{"colour", "Did you mean `color`?", {"color"}}}},
        SpellCase{"BritishUnderBritish", "colour", Dialect::British, {}},
        SpellCase{"AmericanUnderBritish", "color", Dialect::British,
                  {{"color", "Did you mean to spell `color` this way?", {"colour", "colours"}}}},
        // A capital first letter is carried to suggestions, except those with
        // an inner capital of their own.
        SpellCase{"CapitalCarried", "Ebay", Dialect::American,
                  {{"Ebay", "Did you mean to spell `Ebay` this way?", {"eBay", "Bay"}}}},
        SpellCase{"LowerNotCarried", "ebay", Dialect::American,
                  {{"ebay", "Did you mean to spell `ebay` this way?", {"eBay", "bay"}}}},
        // Nothing within four edits: no suggestion, the word named as written.
        SpellCase{"NothingClose", "Zzzzqqqqq", Dialect::American,
                  {{"Zzzzqqqqq", "Did you mean to spell `Zzzzqqqqq` this way?", {}}}},
        // Known words pass; each unknown one is flagged where it stands. Two
        // swapped letters are one edit, so "cat" comes first, ahead of the
        // words two edits away.
        SpellCase{"MixedSentence", "the cta sat", Dialect::American,
                  {{"cta", "Did you mean to spell `cta` this way?", {"cat", "cab", "mat"}}}},
        // A capitalised everyday word is not the place name of another
        // dialect that shares its spelling.
        SpellCase{"CapitalOfEveryDialectWord", "Normal", Dialect::British, {}},
        // A name set in capitals throughout is the name.
        SpellCase{"NameInCapitals", "KARL", Dialect::American, {}},
        SpellCase{"InnerCapitalInCapitals", "EBAY", Dialect::American, {}},
        SpellCase{"UnknownInCapitals", "KARLX", Dialect::American,
                  {{"KARLX", "Did you mean `Karl`?", {"Karl"}}}},
        // Letters each with a full stop, joined by the document, are an
        // abbreviation of known letters.
        SpellCase{"LettersWithStops", "the U.N. sat", Dialect::American, {}}),
    [](const ::testing::TestParamInfo<SpellCase>& info) { return std::string(info.param.name); });

TEST(SpellCheck, DescriptionIsFixed) {
  SpellCheck rule(spelling_fixture(), Dialect::American);
  EXPECT_EQ(rule.description(), "Looks and provides corrections for misspelled words.");
}

TEST(SpellCheck, RepeatedMisspellingIsSearchedOnce) {
  auto dict = spelling_fixture();
  int searches = 0;
  SpellCheck rule(dict, Dialect::American, std::make_unique<CountingSearch>(*dict, &searches));
  const auto first = seen(rule, document_with("cta cta. cta", *dict));
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], first[2]);
  EXPECT_EQ(searches, 1);
  // Later checks use the cache too; the key is the exact chars, so a
  // capital makes another entry, whose suggestions take the capital.
  const auto second = seen(rule, document_with("cta Cta", *dict));
  EXPECT_EQ(searches, 2);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[1].suggestions, (std::vector<std::string>{"Cat", "Cab", "Mat"}));
}

std::string base64_like_paste(std::size_t tokens, unsigned seed) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::mt19937 rng(seed);
  std::string text;
  for (std::size_t i = 0; i < tokens; ++i) {
    if (i > 0) text += ' ';
    text += 'Q';  // a letter first, so that no token lexes as a number
    for (int k = 0; k < 15; ++k) text += alphabet[rng() % alphabet.size()];
  }
  return text;
}

TEST(SpellCheck, PasteOfUnknownTokensSearchesAtMostAHundredPerCheck) {
  auto dict = spelling_fixture();
  int searches = 0;
  SpellCheck rule(dict, Dialect::American, std::make_unique<CountingSearch>(*dict, &searches));
  const Document doc = document_with(base64_like_paste(5000, 7), *dict);
  EXPECT_EQ(rule.lint(doc).size(), 5000u) << "every unknown token is still flagged";
  EXPECT_EQ(searches, 100);
  // The next check searches the next hundred; the first hundred come from
  // the cache.
  rule.lint(doc);
  EXPECT_EQ(searches, 200);
}

TEST(SpellCheck, WordsPastTheBudgetGetSuggestionsOnALaterCheck) {
  auto dict = spelling_fixture();
  SpellCheck rule(dict, Dialect::American);
  std::string text = base64_like_paste(SpellCheck::kMaxSearchesPerCheck, 3) + " cta";
  const Document doc = document_with(text, *dict);
  EXPECT_TRUE(rule.lint(doc).back().suggestions.empty());
  EXPECT_EQ(rule.lint(doc).back().suggestions.size(), 3u);
}

}  // namespace
}  // namespace corvel
