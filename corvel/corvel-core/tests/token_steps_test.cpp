// Word-set membership, the one-token steps that rules share, the
// merge-check expression, and the suggestion helpers and verb filters,
// over lexed text with hand-set word records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvel/core/expr/combinators.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/expr/token_steps.h"
#include "corvel/core/linting/lint.h"
#include "corvel/core/rule_support/lookups.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "tagged_document.h"

namespace corvel {
namespace {

// "this", "any" and "some" hold the demonstrative flag as true, false and unset, and "few" and
// "FIRST" carry the same plain adjective record as "red".
const std::vector<std::pair<std::string, std::string>> kMetadata = {
    {"table", R"({"noun": {}})"},
    {"John's", R"({"noun": {"is_possessive": true}})"},
    {"red", R"({"adjective": {}})"},
    {"in", R"({"preposition": true, "adjective": {}})"},
    {"mine", R"({"pronoun": {}, "noun": {}})"},
    {"few", R"({"adjective": {}})"},
    {"FIRST", R"({"adjective": {}})"},
    {"run", R"({"verb": {}})"},
    {"this", R"({"determiner": {"is_demonstrative": true}})"},
    {"some", R"({"determiner": {}})"},
    {"any", R"({"determiner": {"is_demonstrative": false}})"},
};

// The cursor is an index into the token list, not a character offset, and no value means that the
// expression does not match there.
std::optional<TokenSpan> run_at(const Expr& expr, const testing::TaggedDocument& tagged, std::size_t cursor) {
  return expr.run(cursor, tagged.doc.tokens(), tagged.doc.source());
}

// Stricter than asking whether there was a match: the span has to be exactly [cursor, cursor + 1).
// An empty match or one that runs over several tokens gives false too, so a false result alone
// does not prove that the expression refused.
bool matches_one(const Expr& expr, const testing::TaggedDocument& tagged, std::size_t cursor) {
  const std::optional<TokenSpan> match = run_at(expr, tagged, cursor);
  return match && match->start == cursor && match->end == cursor + 1;
}

// Curly and straight apostrophes compare equal and A to Z are lowered, but other capitals keep
// their value: "DON’T" folds to "don't" and matches, while "NAÏVE" folds to "naÏve", which is not
// the member "naïve".
TEST(WordSetMembership, FoldsTypographicMarksAndOnlyAsciiLetters) {
  struct Case {
    std::vector<std::string_view> members;
    const char* text;  // one token
    bool matches;
  };
  const Case cases[] = {
      {{"don't"}, "DON’T", true},
      {{"it's"}, "It’s", true},
      {{"it's"}, "IT'S", true},
      {{"naïve"}, "NAÏVE", false},
      {{"naïve"}, "naïve", true},
      {{"été"}, "ÉTÉ", false},
      {{"cat", "cats"}, "cat", true},
      {{"cats"}, "cat", false},
      {{}, "cat", false},
      {{"-"}, "-", false},  // a hyphen token is punctuation, never a member
      {{"a b"}, "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const testing::TaggedDocument tagged(c.text, kMetadata);
    const WordSet set(c.members);
    // Looking at token 0 of a text that the lexer splits would judge only a piece of it, so such a
    // row has to expect false and the other checks are skipped.
    if (tagged.doc.tokens().size() != 1) {
      EXPECT_FALSE(c.matches) << "the text is not one token";
      continue;
    }
    EXPECT_EQ(matches_one(set, tagged, 0), c.matches);
    EXPECT_EQ(matches_one(SharedWordSet(std::make_shared<const WordSet>(set)), tagged, 0), c.matches);
    // The negation matches exactly where the set does not.
    EXPECT_EQ(matches_one(Not(box(WordSet(set))), tagged, 0), !c.matches);
  }
}

TEST(WordSetMembership, EveryTypographicVariantIsFolded) {
  // The lexer splits words at some of these marks; a word's chars are
  // compared with all of them folded.
  const WordSet set{"it's", "co-op", "\"x\""};
  // Four of these marks fold to the straight apostrophe, four to the hyphen, and the curly and
  // fullwidth quotes to the straight double quote.
  for (const char* text : {"it’s", "it‘s", "itʼs", "it＇s", "co–op", "co—op", "co−op", "co－op", "“x”", "＂x＂"}) {
    EXPECT_TRUE(set.contains_chars(chars_from_str(text))) << text;
  }
  // The backtick, the underscore and the angle quotes are left as they are, and "its" fails
  // because folding replaces a mark and does not drop it.
  for (const char* text : {"it`s", "co_op", "«x»", "its"}) EXPECT_FALSE(set.contains_chars(chars_from_str(text))) << text;
}

TEST(TokenSteps, EveryStepGivesNothingAtTheEndOfTheTokens) {
  const testing::TaggedDocument tagged("table -", kMetadata);
  const std::size_t end = tagged.doc.tokens().size();
  // This check accepts whatever it is asked, so when the step built on it gives nothing at the
  // end, the reason is the missing tokens and not the dictionary, which is empty.
  auto always = std::make_shared<const MergeableWords>(
      std::make_shared<const FstDictionary>(std::vector<FstDictionary::Element>{}),
      [](const DictWordMetadata*, const DictWordMetadata*) { return true; });
  std::vector<std::pair<const char*, ExprBox>> steps;
  steps.emplace_back("word set", box(WordSet{"table"}));
  steps.emplace_back("shared word set", box(SharedWordSet(std::make_shared<const WordSet>(WordSet{"table"}))));
  // The two negations need the most care: their inner expression fails at the end as well, and
  // simply turning that failure round would report a match on a token that does not exist.
  steps.emplace_back("not in word set", box(Not(box(WordSet{"table"}))));
  steps.emplace_back("not start of", box(Not(box(ExprSequence::of_word("table")))));
  steps.emplace_back("whitespace", box(WhitespaceStep()));
  steps.emplace_back("hyphen", box(HyphenStep()));
  steps.emplace_back("whitespace or hyphen", box(WhitespaceOrHyphenStep()));
  steps.emplace_back("noun or adjective", box(NounOrAdjectiveStep()));
  steps.emplace_back("not demonstrative", box(NotDemonstrative()));
  steps.emplace_back("ends with s", box(EndsWithS()));
  steps.emplace_back("mergeable words",
                     box(MergeableWordsExpr(always, std::move(ExprSequence().then_anything().then_anything()
                                                                  .then_anything()))));
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(run_at(*step, tagged, end));
  }
  // In an empty document the first cursor is already the end, so 0 has to behave like end above.
  const testing::TaggedDocument empty("", kMetadata);
  for (const auto& [name, step] : steps) EXPECT_FALSE(run_at(*step, empty, 0)) << name;
}

TEST(TokenSteps, WhichTokensEachStepTakes) {
  // Tokens of "table - red  \n few": 0 table, 1 space, 2 hyphen, 3 space,
  // 4 red, 5 spaces, 6 newline, 7 space, 8 few.
  const testing::TaggedDocument tagged("table - red  \n few", kMetadata);
  ASSERT_EQ(tagged.doc.tokens().size(), 9u);
  const WhitespaceStep whitespace;
  EXPECT_EQ(run_at(whitespace, tagged, 5), TokenSpan(5, 8));  // spaces, a line break, a space
  EXPECT_FALSE(run_at(whitespace, tagged, 4));
  // Takes either one hyphen or a run of whitespace, not a mixture: from token 2 it stops at 3
  // although token 3 is a space.
  const WhitespaceOrHyphenStep either;
  EXPECT_EQ(run_at(either, tagged, 2), TokenSpan(2, 3));
  EXPECT_EQ(run_at(either, tagged, 5), TokenSpan(5, 8));
  EXPECT_FALSE(run_at(either, tagged, 0));
  const HyphenStep hyphen;
  EXPECT_TRUE(matches_one(hyphen, tagged, 2));
  EXPECT_FALSE(run_at(hyphen, tagged, 1));
  EXPECT_FALSE(run_at(hyphen, tagged, 0));
  // Membership never takes punctuation; its negation always does.
  EXPECT_FALSE(run_at(WordSet{"-"}, tagged, 2));
  EXPECT_TRUE(matches_one(Not(box(WordSet{"table"})), tagged, 2));
  // Members are folded too: "TABLE" in the set covers the token "table", so the negation refuses
  // it.
  EXPECT_FALSE(run_at(Not(box(WordSet{"TABLE"})), tagged, 0));
}

// A noun or adjective record is not enough. "John's" is possessive, "in" is also a preposition and
// "mine" also a pronoun, and each is refused for that second trait. "few" and "FIRST" have the
// record of "red", so their refusal can only come from the word itself.
TEST(TokenSteps, NounOrAdjective) {
  struct Case {
    const char* word;
    bool matches;
  };
  for (const Case& c : {Case{"table", true}, Case{"red", true}, Case{"John's", false}, Case{"in", false},
                        Case{"mine", false}, Case{"few", false}, Case{"FIRST", false}, Case{"run", false},
                        Case{"zorb", false}, Case{",", false}}) {
    SCOPED_TRACE(c.word);
    const testing::TaggedDocument tagged(c.word, kMetadata);
    EXPECT_EQ(matches_one(NounOrAdjectiveStep(), tagged, 0), c.matches);
  }
}

// The step refuses only a determiner whose flag is true and lets the other rows by, punctuation
// included, so a sequence using it cannot rely on having matched a word.
TEST(TokenSteps, NotDemonstrative) {
  struct Case {
    const char* word;
    bool matches;
  };
  // "some": flag unset; "any": false; "zorb": no metadata; "table": no
  // determiner part; ",": no word.
  for (const Case& c : {Case{"this", false}, Case{"some", true}, Case{"any", true}, Case{"zorb", true},
                        Case{"table", true}, Case{",", true}}) {
    SCOPED_TRACE(c.word);
    const testing::TaggedDocument tagged(c.word, kMetadata);
    EXPECT_EQ(matches_one(NotDemonstrative(), tagged, 0), c.matches);
  }
}

// The last character decides, in either case: a lone "s" and "1990s" both pass, while "ß" is not
// treated as an s.
TEST(TokenSteps, EndsWithS) {
  struct Case {
    const char* text;
    bool matches;
  };
  for (const Case& c : {Case{"cats", true}, Case{"CATS", true}, Case{"cat", false}, Case{"ß", false},
                        Case{"1990s", true}, Case{"s", true}}) {
    SCOPED_TRACE(c.text);
    const testing::TaggedDocument tagged(c.text, kMetadata);
    ASSERT_EQ(tagged.doc.tokens().size(), 1u);
    EXPECT_EQ(matches_one(EndsWithS(), tagged, 0), c.matches);
  }
}

TEST(MergeableWordsExpr, OnlyThreeCoveredTokensAreChecked) {
  std::vector<FstDictionary::Element> words;
  for (const char* w : {"note", "book", "notebook"}) words.emplace_back(InlineChars::from_str(w), DictWordMetadata{});
  // Joining is allowed when the closed spelling has a record and the spaced one has none. Here
  // "notebook" is listed and "note book" is not, so the pointers are non-null and null; the
  // records are empty since only their presence counts.
  auto check = std::make_shared<const MergeableWords>(
      std::make_shared<const FstDictionary>(std::move(words)),
      [](const DictWordMetadata* closed, const DictWordMetadata* open) { return closed && !open; });
  const testing::TaggedDocument tagged("note book note book", kMetadata);
  // The count is of tokens, spaces included: 3 covers "note", the space and "book", which is
  // tokens 0 to 2 and the span (0, 3).
  auto words_apart = [&](std::size_t count) {
    ExprSequence inner;
    for (std::size_t i = 0; i < count; ++i) inner.then_anything();
    return MergeableWordsExpr(check, std::move(inner));
  };
  EXPECT_EQ(run_at(words_apart(3), tagged, 0), TokenSpan(0, 3));
  // Two or four covered tokens are refused, though the check would join
  // the tokens at the cursor and two after it.
  EXPECT_FALSE(run_at(words_apart(2), tagged, 0));
  EXPECT_FALSE(run_at(words_apart(4), tagged, 0));
  // "book note" is no closed word.
  EXPECT_FALSE(run_at(words_apart(3), tagged, 2));
  // The inner sequence failing is no match.
  EXPECT_FALSE(run_at(MergeableWordsExpr(check, ExprSequence::of_word("book")), tagged, 0));
}

TEST(SuggestionHelpers, OnePerCandidateInOrder) {
  const CharVec matched = chars_from_str("Worry");
  EXPECT_TRUE(exact_replacements({}).empty());
  EXPECT_TRUE(Suggestion::list_matching_case_from({}, matched).empty());

  const std::vector<std::u32string> candidates = {U"naïve", U"Naive", U"co-op"};
  const std::vector<Suggestion> exact = exact_replacements(candidates);
  ASSERT_EQ(exact.size(), 3u);
  for (std::size_t i = 0; i < exact.size(); ++i) {
    EXPECT_EQ(exact[i].kind, Suggestion::Kind::ReplaceWith);
    EXPECT_EQ(std::u32string(exact[i].chars.begin(), exact[i].chars.end()), candidates[i]);
  }
  // The capital first letter of "Worry" is carried over, whatever the candidate's length:
  // "worried" is longer and "fret" shorter, and both get one capital.
  const std::vector<Suggestion> cased = Suggestion::list_matching_case_from({"worried", "fret"}, matched);
  ASSERT_EQ(cased.size(), 2u);
  EXPECT_EQ(chars_to_string(cased[0].chars), "Worried");
  EXPECT_EQ(chars_to_string(cased[1].chars), "Fret");
}

TEST(SuggestionHelpers, DespiteItIs) {
  struct Case {
    const char* object;
    const char* possessive;
    bool bare;
    const char* first;
    const char* second;
  };
  // Object first, possessive second, with " being" added to both unless bare is set. Equal forms
  // are not merged: "her" and "her" give "her being" twice.
  for (const Case& c : {Case{"me", "my", true, "me", "my"}, Case{"them", "their", false, "them being", "their being"},
                        Case{"her", "her", false, "her being", "her being"}}) {
    SCOPED_TRACE(c.object);
    const auto out = rule_support::DespiteItIs::suggestions(chars_from_str(c.object), chars_from_str(c.possessive),
                                                            c.bare);
    EXPECT_EQ(chars_to_string(out[0]), c.first);
    EXPECT_EQ(chars_to_string(out[1]), c.second);
  }
}

TEST(VerbFormFilters, KeepTheCandidatesOfTheForm) {
  MutableDictionary dictionary;
  auto add = [&](std::string_view word, const char* json) {
    dictionary.add_word(word, read_word_metadata_json(json).value());
  };
  add("runs", R"({"verb": {"verb_form": "THIRD_PERSON_SINGULAR"}})");
  add("run", R"({"verb": {"verb_form": "LEMMA"}, "noun": {}})");
  add("walk", R"({"verb": {}})");
  add("went", R"({"verb": {"verb_form": "PRETERITE"}})");
  add("goes", R"({"verb": {"verb_form": "LEMMA | THIRD_PERSON_SINGULAR"}})");
  add("table", R"({"noun": {}})");
  std::vector<CharVec> candidates;
  for (const char* w : {"table", "runs", "zorb", "walk", "run", "went", "goes"}) candidates.push_back(chars_from_str(w));
  auto texts = [](const std::vector<CharVec>& words) {
    std::vector<std::string> out;
    for (const CharVec& w : words) out.push_back(chars_to_string(w));
    return out;
  };
  using rule_support::PronounVerbAgreement::base_form_verbs;
  using rule_support::PronounVerbAgreement::third_person_singular_verbs;
  // Order follows the candidates, not the order of adding. "goes" holds both forms and is kept by
  // both filters, "walk" is a verb with no form recorded and counts as a base form only, and
  // "table", "zorb" and "went" fall out of both.
  EXPECT_EQ(texts(third_person_singular_verbs(candidates, dictionary)), (std::vector<std::string>{"runs", "goes"}));
  EXPECT_EQ(texts(base_form_verbs(candidates, dictionary)), (std::vector<std::string>{"walk", "run", "goes"}));
  EXPECT_TRUE(base_form_verbs({}, dictionary).empty());
}

}  // namespace
}  // namespace corvel
