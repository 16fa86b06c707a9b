// The token predicates several rules share, and the shared set of
// adjectives followed by "to".

#include <gtest/gtest.h>

#include <thread>

#include "corvel/core/expr/step.h"
#include "corvel/core/expr/token_predicates.h"
#include "corvel/core/linting/adjectives_taking_to.h"
#include "predicate_case.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

using Metadata = std::vector<std::pair<std::string, std::string>>;

using testing::PredicateCase;

// Adds nothing to the GoogleTest base: a case reaches the body through GetParam(), so the rows
// below share no state and a further case needs only a further row.
class SharedPredicate : public ::testing::TestWithParam<PredicateCase> {};

TEST_P(SharedPredicate, FirstToken) { testing::expect_predicate_case(GetParam()); }

using namespace token_pred;
// Kept as JSON text because the table rows carry metadata as strings, with nullptr for a word that
// has no record.
constexpr const char* kNoun = R"({"noun": {}})";
constexpr const char* kFrequent = R"({"adverb": {"is_frequency": true}})";

// In each row the predicate is asked about the first token of the text. nullptr and "{}" are
// different inputs: no record at all against a record that names no part of speech. Some rows keep
// the record and change only the word, which pins an exception to the spelling: with noun and
// preposition both set, "down town" gives false and "bar stool" true, while "bar none" with the
// preposition alone gives false again.
INSTANTIATE_TEST_SUITE_P(
    Tokens, SharedPredicate,
    ::testing::Values(
        PredicateCase{"PronounTagged", pronoun_tagged_word, "she ran", R"({"pronoun": {}, "pos_tag": "PRON"})", true},
        PredicateCase{"PronounUntagged", pronoun_tagged_word, "she ran", R"({"pronoun": {}})", false},
        PredicateCase{"PronounOtherTag", pronoun_tagged_word, "her cat", R"({"pronoun": {}, "pos_tag": "DET"})", false},
        PredicateCase{"PronounUnknownWord", pronoun_tagged_word, "she ran", nullptr, false},

        PredicateCase{"FrequencyOften", frequency_adverb_except_sometimes, "often late", kFrequent, true},
        PredicateCase{"FrequencyAlways", frequency_adverb_except_sometimes, "Always late", kFrequent, true},
        PredicateCase{"FrequencySometimes", frequency_adverb_except_sometimes, "Sometimes late", kFrequent, false},
        PredicateCase{"FrequencySOMETIMES", frequency_adverb_except_sometimes, "SOMETIMES late", kFrequent, false},
        PredicateCase{"FrequencyUnmarked", frequency_adverb_except_sometimes, "often late", R"({"adverb": {}})",
                      false},
        PredicateCase{"FrequencyFalse", frequency_adverb_except_sometimes, "very late",
                      R"({"adverb": {"is_frequency": false}})", false},

        PredicateCase{"FrequencyExceptOnlyOften", frequency_adverb_except_only, "often late", kFrequent, true},
        PredicateCase{"FrequencyExceptOnlyOnly", frequency_adverb_except_only, "Only late", kFrequent, false},
        PredicateCase{"FrequencyExceptOnlyONLY", frequency_adverb_except_only, "ONLY late", kFrequent, false},
        PredicateCase{"FrequencyExceptOnlyUnmarked", frequency_adverb_except_only, "often late", R"({"adverb": {}})",
                      false},

        PredicateCase{"ContentNoun", content_word, "tooth paste", kNoun, true},
        PredicateCase{"ContentVerb", content_word, "run fast", R"({"verb": {}})", true},
        PredicateCase{"ContentAdjective", content_word, "green tea", R"({"adjective": {}})", true},
        PredicateCase{"ContentAdverbAlone", content_word, "soon after", R"({"adverb": {}})", true},
        PredicateCase{"ContentOneLetter", content_word, "x ray", kNoun, false},
        PredicateCase{"ContentDeterminerNoun", content_word, "this one", R"({"noun": {}, "determiner": {}})", false},
        PredicateCase{"ContentDeterminerAdverb", content_word, "more of", R"({"adverb": {}, "determiner": {}})",
                      false},
        PredicateCase{"ContentConjunctionNoun", content_word, "yet more", R"({"noun": {}, "conjunction": {}})",
                      false},
        PredicateCase{"ContentPreposition", content_word, "down town", R"({"noun": {}, "preposition": true})",
                      false},
        PredicateCase{"ContentBar", content_word, "bar stool", R"({"noun": {}, "preposition": true})", true},
        PredicateCase{"ContentBarCapital", content_word, "Bar stool", R"({"noun": {}, "preposition": true})", true},
        PredicateCase{"ContentBarPrepositionOnly", content_word, "bar none", R"({"preposition": true})", false},
        PredicateCase{"ContentNoPartOfSpeech", content_word, "zz top", "{}", false},
        PredicateCase{"ContentUnknownWord", content_word, "tooth paste", nullptr, false},

        PredicateCase{"TimeWeekendPossessive", time_unit_word, "Weekend's end", nullptr, true},
        PredicateCase{"TimeMs", time_unit_word, "MS later", nullptr, true},
        PredicateCase{"TimeDays", time_unit_word, "days ago", kNoun, true},
        PredicateCase{"TimeCurlyApostrophe", time_unit_word, "night\u2019s sleep", nullptr, true},
        PredicateCase{"TimeMicroseconds", time_unit_word, "Microseconds pass", nullptr, true},
        // The lexer leaves a closing apostrophe out of the word: the token
        // is the plural "weekends".
        PredicateCase{"TimePluralThenApostrophe", time_unit_word, "weekends' end", nullptr, true},
        PredicateCase{"TimeHyphenated", time_unit_word, "milli-second", nullptr, false},
        PredicateCase{"TimeCentury", time_unit_word, "century ago", nullptr, false},
        PredicateCase{"TimeNumber", time_unit_word, "10 ms", nullptr, false}),
    testing::predicate_case_name);

// A word whose own text ends in an apostrophe after the plural is no unit
// of time, whatever a lexer makes of it.
TEST(TimeUnitWord, PluralPossessiveToken) {
  for (const char* text : {"weekends'", "days'", "weekends’"}) {
    const CharVec source = chars_from_str(text);
    // Building the token by hand puts the mark inside the word, which lexing "weekends' end" does
    // not give. The span counts elements of source, not UTF-8 bytes: "weekends’" runs from 0 to 9
    // although the literal takes 11 bytes.
    const Token token{Span(0, source.size()), TokenKind::word()};
    EXPECT_FALSE(token_pred::time_unit_word(token, source)) << text;
  }
  const CharVec source = chars_from_str("weekend's");
  // The same hand-made token with the apostrophe before the s is accepted, so the refusals above
  // come from the place of the mark and not from how the token was built.
  EXPECT_TRUE(token_pred::time_unit_word(Token{Span(0, source.size()), TokenKind::word()}, source));
}

// Lowering is one-sided: the token's text is lowered, the wanted word is compared as given. So
// "CATS" meets "cats", but "Cats" against "Cats" fails because it becomes "cats" against "Cats".
// Callers have to pass the word in lower case.
TEST(WordTextIs, LowersOnlyTheTokensCapitals) {
  struct Case {
    const char* text;
    const char* word;
    bool holds;
  };
  // Lengths must agree as well, so neither "cat" nor "catsup" passes for "cats". The comma row has
  // equal text on both sides and still fails, since the token has to be a word.
  for (const Case& c : std::vector<Case>{{"Cats", "cats", true},
                                          {"CATS", "cats", true},
                                          {"cats", "cats", true},
                                          {"Cats", "Cats", false},
                                          {"CATS", "Cats", false},
                                          {"cat", "cats", false},
                                          {"catsup", "cats", false},
                                          {"Émile", "émile", false},  // only A-Z are lowered
                                          {"émile", "émile", true},
                                          {"cats", "", false},
                                          {",", ",", false}}) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.word);
    const Document doc = Document::from_phrase(c.text);
    EXPECT_EQ(token_pred::word_text_is(doc.tokens()[0], doc.source(), c.word), c.holds);
    const WordTextIs borrowed(c.word);
    // The step has to agree with the plain predicate on each row; only the presence of a match is
    // compared, not its span.
    EXPECT_EQ(borrowed.run(0, doc.tokens(), doc.source()).has_value(), c.holds);
  }
  // The owned step keeps its own copy: the text it was made from may go.
  std::string word = "cats";
  const WordTextIsOwned owned(word);
  // Overwriting word is what tells a copy from a view: a step that still looked at this string
  // would now compare "CATS" with "dogs" and the expectation below would fail.
  word = "dogs";
  const Document doc = Document::from_phrase("CATS");
  EXPECT_TRUE(owned.run(0, doc.tokens(), doc.source()));
}

// Members are whole words: "used" is in the set while "use", one letter shorter, is not, and
// capitals in the text make no difference.
TEST(AdjectivesTakingTo, SharedAndCaseFolded) {
  struct Case {
    const char* text;
    bool member;
  };
  for (const Case& c : std::vector<Case>{{"used", true},
                                          {"Accustomed", true},
                                          {"PRONE", true},
                                          {"susceptible", true},
                                          {"use", false},
                                          {"happy", false},
                                          {"to", false}}) {
    const Document doc = Document::from_phrase(c.text);
    EXPECT_EQ(adjectives_taking_to().run(0, doc.tokens(), doc.source()).has_value(), c.member) << c.text;
  }
  // Every thread that asks at once gets the one set.
  const WordSet* seen[4] = {};
  std::vector<std::thread> threads;
  // Each thread writes its own element of seen, so the writes need no lock; s refers to that
  // element, which outlives the threads.
  for (auto& s : seen) threads.emplace_back([&s] { s = &adjectives_taking_to(); });
  // Joining comes before the reads below, which would otherwise race with the writes, and a
  // std::thread destroyed while still joinable ends the program.
  for (auto& t : threads) t.join();
  // Addresses are compared, so a second set with equal members would fail here.
  for (const WordSet* s : seen) EXPECT_EQ(s, &adjectives_taking_to());
}

}  // namespace
}  // namespace corvel
