// The checks single rules make of the tokens around and inside a match.

#include <gtest/gtest.h>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/rule_support/token_checks.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

using Metadata = std::vector<std::pair<std::string, std::string>>;
using namespace rule_support;

using ContextCheck = bool (*)(TokenSlice matched, TokenSlice after, CharSlice source);

// One row is a text cut in two after its first `matched` tokens. For "be worry free" with 3, the
// match is "be", a space and "worry", and the check is handed the space and "free" as what
// follows.
struct ContextCase {
  const char* name;
  // The check gets the matched tokens too because they can decide the answer: "have a look to it"
  // passes and "take a look to it" fails, though the same tokens follow the match.
  ContextCheck check;
  const char* text;
  // White space counts, so "take a look to" is 7 tokens: four words and the three spaces between
  // them.
  std::size_t matched;  // the first so many tokens are the match
  Metadata metadata;
  bool allows;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ContextCase. Without it a failing row would be printed as raw bytes and not by its name.
void PrintTo(const ContextCase& c, std::ostream* os) { *os << c.name; }

class ContextAllows : public ::testing::TestWithParam<ContextCase> {};

TEST_P(ContextAllows, AfterTheMatch) {
  const ContextCase& c = GetParam();
  const testing::TaggedDocument d(c.text, c.metadata);
  const TokenSlice tokens = d.doc.tokens();
  // Both slices below need a count no greater than the number of tokens. ASSERT leaves the test
  // here on a wrong row, where EXPECT would go on and slice past the end. An equal count is fine
  // and gives an empty rest, as in "be worry" with 3.
  ASSERT_LE(c.matched, tokens.size());
  EXPECT_EQ(c.check(tokens.first(c.matched), tokens.subspan(c.matched), d.doc.source()), c.allows);
}

// An empty object is enough to make the word a noun: "would be nice place" is allowed with it,
// while "would be nice zorp", whose word has no metadata, is not.
const std::string kNoun = R"({"noun": {}})";
// The form matters to TakeALookTo: LEMMA passes, and so does a verb that names no form, but
// PRETERITE fails.
const std::string kLemma = R"({"verb": {"verb_form": "LEMMA"}})";

// Rows of one rule mostly differ in a single point, so a failure shows which condition broke. The
// lambda at the end makes the row's name part of the test's name, so names must be unique and hold
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, ContextAllows,
    ::testing::Values(
        ContextCase{"WorryFree", BeWorried::context_allows, "be worry free", 3, {}, true},
        ContextCase{"WorryWarts", BeWorried::context_allows, "be worry warts", 3, {}, true},
        ContextCase{"WorryWartsCapitals", BeWorried::context_allows, "be worry WARTS", 3, {}, true},
        ContextCase{"WorryAbout", BeWorried::context_allows, "be worry about it", 3, {}, false},
        ContextCase{"WorryFreeWithoutSpace", BeWorried::context_allows, "be worry-free", 3, {}, false},
        ContextCase{"WorryAtTheEnd", BeWorried::context_allows, "be worry", 3, {}, false},
        ContextCase{"WorryThenOnlySpace", BeWorried::context_allows, "be worry ", 3, {}, false},

        ContextCase{"LookToSee", TakeALookTo::context_allows, "take a look to see", 7, {{"see", kLemma}}, true},
        ContextCase{"LookToVerbWithoutForm", TakeALookTo::context_allows, "take a look to see", 7,
                    {{"see", R"({"verb": {}})"}}, true},
        ContextCase{"LookToPastForm", TakeALookTo::context_allows, "take a look to saw", 7,
                    {{"saw", R"({"verb": {"verb_form": "PRETERITE"}})"}}, false},
        ContextCase{"LookToTheNoun", TakeALookTo::context_allows, "take a look to the", 7, {{"the", kNoun}}, false},
        ContextCase{"HaveALookToIt", TakeALookTo::context_allows, "have a look to it", 7, {}, true},
        ContextCase{"HadALookToIt", TakeALookTo::context_allows, "Had a look to IT", 7, {}, true},
        ContextCase{"TakeALookToIt", TakeALookTo::context_allows, "take a look to it", 7, {}, false},
        ContextCase{"LookToAtTheEnd", TakeALookTo::context_allows, "take a look to", 7, {}, false},

        ContextCase{"BeNiceNoun", ModalBeAdjective::context_allows, "would be nice place", 5, {{"place", kNoun}},
                    true},
        ContextCase{"BeNiceBareWord", ModalBeAdjective::context_allows, "would be nice zorp", 5, {}, false},
        ContextCase{"BeNiceAt", ModalBeAdjective::context_allows, "would be nice at", 5, {{"at", kNoun}}, false},
        // Only the exact spelling is excused.
        ContextCase{"BeNiceAtCapitals", ModalBeAdjective::context_allows, "would be nice AT", 5, {{"AT", kNoun}},
                    true},
        ContextCase{"BeKindOf", ModalBeAdjective::context_allows, "would be kind of", 5, {}, true},
        ContextCase{"BeKindOfCapitals", ModalBeAdjective::context_allows, "would be Kind OF", 5, {}, true},
        ContextCase{"BeNiceOf", ModalBeAdjective::context_allows, "would be nice of", 5, {}, false},
        ContextCase{"BeKindAtTheEnd", ModalBeAdjective::context_allows, "would be kind", 5, {}, false}),
    [](const ::testing::TestParamInfo<ContextCase>& info) { return std::string(info.param.name); });

TEST(WordCheck, TheOneTokenReadingTheWord) {
  using WordCheckFn = const Token* (*)(TokenSlice, CharSlice);
  struct Case {
    WordCheckFn check;
    const char* text;
    int token;  // index of the token found, or -1
  };
  for (const Case& c : std::vector<Case>{{ThoughThought::word_check, "I though so", 2},
                                          {ThoughThought::word_check, "THOUGH so", 0},
                                          {ThoughThought::word_check, "though I though so", -1},
                                          {ThoughThought::word_check, "I thought so", -1},
                                          {ThoughThought::word_check, "", -1},
                                          {Cant::word_check, "I cant go", 2},
                                          {Cant::word_check, "I can't go", -1},
                                          {FeelFell::word_check, "I fell bad", 2},
                                          {FeelFell::word_check, "fell fell", -1},
                                          {MixedBag::word_check, "a mixed bad", 4},
                                          {MixedBag::word_check, "a mixed bag", -1}}) {
    SCOPED_TRACE(c.text);
    const Document doc = Document::from_phrase(c.text);
    const Token* found = c.check(doc.tokens(), doc.source());
    // The sign is tested before the cast below, since -1 as a std::size_t would be a huge index.
    if (c.token < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      // Addresses are compared, not contents: the check must return a pointer into the slice it
      // was given, so a pointer to an equal copy would fail.
      EXPECT_EQ(found, &doc.tokens()[static_cast<std::size_t>(c.token)]);
    }
  }
}

// The function skips white space from the position on, then reads a word and makes it small. In
// "its   Best," it starts at 3, skips three spaces, reads from 6 and stops at the comma at 10.
TEST(ItsContractionGeneral, WordAfterAPosition) {
  struct Case {
    const char* text;
    std::size_t position;
    // An empty string and no value are different answers. "its ,best" has a char after the space
    // that starts no word, so it gives "". With nothing but white space left, or a position past
    // the end such as 9 in "its", there is no value.
    std::optional<std::string> word;
  };
  for (const Case& c : std::vector<Case>{{"its   Best,", 3, "best"},
                                          {"its Best", 3, "best"},
                                          {"its\u00A0\u2003Best", 3, "best"},
                                          {"its Größe today", 3, "größe"},  // only A-Z made small
                                          {"its BEST-EVER plan", 3, "best"},
                                          {"its ,best", 3, ""},
                                          {"its", 3, std::nullopt},
                                          {"its   ", 3, std::nullopt},
                                          {"its", 9, std::nullopt}}) {
    SCOPED_TRACE(c.text);
    const CharVec chars = chars_from_str(c.text);
    EXPECT_EQ(ItsContractionGeneral::word_after(chars, c.position), c.word);
  }
}

// Folding applies to the list as well as the text: "it's" equals the entry "It's", and "ITS"
// equals "its". The whole text must agree, so "itsy" fails, and the curly apostrophe is a
// different char from the straight one. An empty list matches nothing.
TEST(CharsEqualIgnoreCase, FoldsBothSides) {
  constexpr std::string_view kList[] = {"its", "It's"};
  EXPECT_TRUE(chars_equal_ignore_case("ITS", kList));
  EXPECT_TRUE(chars_equal_ignore_case("it's", kList));
  EXPECT_FALSE(chars_equal_ignore_case("it’s", kList));
  EXPECT_FALSE(chars_equal_ignore_case("itsy", kList));
  EXPECT_FALSE(chars_equal_ignore_case("its", std::span<const std::string_view>()));
}

struct HeadCase {
  const char* name;
  const char* text;     // the first token is judged
  const char* metadata; // of the first word; null for an unknown word
  // The expected answers, in the order in which the test below calls the function with its
  // settings.
  bool closed_strict, open_strict, open_loose;
};

void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.name; }

class HeadCandidate : public ::testing::TestWithParam<HeadCase> {};

TEST_P(HeadCandidate, EachSetting) {
  const HeadCase& c = GetParam();
  Metadata metadata;
  // The key is the text up to the first space, so "didn't go" tags "didn't". The null test must
  // come first, because building a std::string from a null pointer is undefined.
  if (c.metadata) metadata.emplace_back(testing::split(c.text, ' ')[0], c.metadata);
  const testing::TaggedDocument d(c.text, metadata);
  // The reference points into the document, so `d` has to be a named object that lives to the end
  // of the test.
  const Token& t = d.doc.tokens()[0];
  EXPECT_EQ(is_head_candidate(t, d.doc.source(), {.open = false, .strict = true}), c.closed_strict);
  EXPECT_EQ(is_head_candidate(t, d.doc.source(), {.open = true, .strict = true}), c.open_strict);
  EXPECT_EQ(is_head_candidate(t, d.doc.source(), {.open = true, .strict = false}), c.open_loose);
}

// Word, metadata and tag all count. "has" tagged AUX fails everywhere, yet "took" with the same
// tag passes everywhere. "run", both noun and verb, passes just open and strict when tagged VERB,
// but both open settings when tagged NOUN, while "take" tagged VERB passes all three. A word
// without metadata fails, but punctuation without it passes.
INSTANTIATE_TEST_SUITE_P(
    Tokens, HeadCandidate,
    ::testing::Values(
        HeadCase{"DidntVerb", "didn't go", R"({"verb": {}})", false, false, false},
        HeadCase{"DidntWithoutApostrophe", "didnt go", R"({"verb": {}})", false, false, false},
        HeadCase{"Should", "should go", R"({"verb": {}})", false, false, false},
        HeadCase{"Couldnt", "couldn't go", R"({"verb": {}})", false, false, false},
        HeadCase{"Cannot", "cannot go", R"({"verb": {}, "noun": {}})", false, false, false},
        HeadCase{"Auxiliary", "has gone", R"({"verb": {"is_auxiliary": true}})", false, false, false},
        HeadCase{"TaggedAux", "has gone", R"({"verb": {}, "pos_tag": "AUX"})", false, false, false},
        HeadCase{"PossessiveNoun", "dog's bone", R"({"noun": {"is_possessive": true}})", false, false, false},
        HeadCase{"PossessiveDeterminer", "her bone", R"({"determiner": {"is_possessive": true}})", false, false,
                 false},
        HeadCase{"TaggedAdverb", "fast car", R"({"adjective": {}, "pos_tag": "ADV"})", false, false, false},
        HeadCase{"AdverbOnly", "quickly ran", R"({"adverb": {}})", false, false, false},
        HeadCase{"BareWord", "zorp it", nullptr, false, false, false},
        HeadCase{"TookTaggedAux", "took it", R"({"verb": {"is_auxiliary": true}, "pos_tag": "AUX"})", true, true,
                 true},
        HeadCase{"TakeNounVerbTaggedVerb", "take it", R"({"verb": {}, "noun": {}, "pos_tag": "VERB"})", true,
                 true, true},
        HeadCase{"NounVerbTaggedVerb", "run it", R"({"verb": {}, "noun": {}, "pos_tag": "VERB"})", false, true,
                 false},
        HeadCase{"NounVerbTaggedNoun", "run it", R"({"verb": {}, "noun": {}, "pos_tag": "NOUN"})", false, true,
                 true},
        HeadCase{"VerbTaggedVerb", "eat it", R"({"verb": {}, "pos_tag": "VERB"})", true, true, false},
        HeadCase{"Preposition", "in it", R"({"preposition": true})", true, true, true},
        HeadCase{"Punctuation", ", it", nullptr, true, true, true}),
    [](const ::testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.name); });

// Both builders append to a list the caller owns. Running each stored expression shows that it
// stayed with its own text, which comparing the strings alone would not.
TEST(RuleListBuilders, KeepEachEntryWithItsExpression) {
  std::vector<std::pair<ExprBox, std::string>> list;
  ExprSequence::push_sequence(list, ExprSequence::of_word("soon"), std::string("shortly"));
  std::vector<AWhile::Alternative> alternatives;
  // Replacement and message are both strings, so swapping them would still compile; the checks on
  // the two fields below guard the order.
  AWhile::build_alternatives(alternatives, "a while", "Use two words here.", box(WordStep("awhile")));
  const Document doc = Document::from_phrase("Soon awhile");
  // The size is asserted before the element is read, since indexing an empty vector is undefined.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].second, "shortly");
  // Spans are half-open: "Soon" is token 0, the space 1 and "awhile" 2, which gives 0 to 1 here
  // and 2 to 3 for the other expression.
  EXPECT_EQ(list[0].first->run(0, doc.tokens(), doc.source()), TokenSpan(0, 1));
  ASSERT_EQ(alternatives.size(), 1u);
  EXPECT_EQ(alternatives[0].replacement, "a while");
  EXPECT_EQ(alternatives[0].message, "Use two words here.");
  EXPECT_EQ(alternatives[0].expr->run(2, doc.tokens(), doc.source()), TokenSpan(2, 3));
}

// The sequence is the noun phrase and then the word at once: in lexed text
// white space parts a noun from the next word, so the shape is shown on
// tokens laid side by side ("the big dog" + "for").
TEST(ForNoun, NounPhraseThenTheWord) {
  const auto source = std::make_shared<const CharVec>(chars_from_str("the big dogfor"));
  // The tokens are given the addresses of these three, so they are declared before the tokens and
  // outlive them. Each gets a single part of speech, which leaves one way to read each word.
  DictWordMetadata determiner, adjective, noun;
  determiner.determiner = DeterminerData{};
  adjective.adjective = AdjectiveData{};
  noun.noun = NounData{};
  // The spans are char positions in the source and must follow its text: "dog" is 8 to 11 and
  // "for" 11 to 14, with no space token between. "for" carries no metadata, as the step after the
  // phrase goes by its text.
  const std::vector<Token> tokens = {
      {Span(0, 3), TokenKind::word(&determiner)}, {Span(3, 4), TokenKind::space(1)},
      {Span(4, 7), TokenKind::word(&adjective)},  {Span(7, 8), TokenKind::space(1)},
      {Span(8, 11), TokenKind::word(&noun)},      {Span(11, 14), TokenKind::word()}};
  const ExprSequence seq = ForNoun::then(WordStep("for"));
  EXPECT_EQ(seq.run(0, tokens, *source), TokenSpan(0, 6));
  // Determiner and adjective are optional: from cursor 4 the noun alone is the phrase.
  EXPECT_EQ(seq.run(4, tokens, *source), TokenSpan(4, 6));
  EXPECT_FALSE(ForNoun::then(WordStep("to")).run(0, tokens, *source));
  // The first five tokens end with "dog", so from "big" the phrase can still be read, but no token
  // is left for the word and the whole sequence fails.
  EXPECT_FALSE(seq.run(2, TokenSlice(tokens).first(5), *source));  // the word is missing
}

}  // namespace
}  // namespace corvel
