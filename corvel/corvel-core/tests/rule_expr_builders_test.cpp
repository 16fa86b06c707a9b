// The expression builders and word tests of single rules, run over lexed
// text.

#include <gtest/gtest.h>

#include "corvel/core/rule_support/expr_builders.h"
#include "corvel/core/spell/fst_dictionary.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

using Metadata = std::vector<std::pair<std::string, std::string>>;
using namespace rule_support;

// Lexes the text and applies the predicate to its first token alone. The text has to give at least
// one token, because index 0 is read without a check, so an empty string must not be passed.
// Whatever follows the first token has no say in the result.
bool first_token(TokenPredicate p, const char* text) {
  const Document doc = Document::from_phrase(text);
  return p(doc.tokens()[0], doc.source());
}

TEST(TheyreConfusions, TheFourSpellings) {
  struct Case {
    const char* text;
    bool theyre, typographic;
  };
  // In this table a typographic spelling also counts as the plain one, but not the other way
  // round: U+2019 gives true for both tests, the straight apostrophe only for the first. "theyre"
  // shows that the mark itself is needed, and "they'd" that the ending counts.
  for (const Case& c : std::vector<Case>{{"they're", true, false},
                                          {"They're", true, false},
                                          {"THEY'RE", true, false},
                                          {"they\u2019re", true, true},
                                          {"theyre", false, false},
                                          {"they'd", false, false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(first_token(TheyreConfusions::is_theyre, c.text), c.theyre);
    EXPECT_EQ(first_token(TheyreConfusions::is_typographic_theyre, c.text), c.typographic);
  }
  // The lexer parts words at the other three marks; one word token that
  // holds them still reads "they're".
  for (const char* text : {"They\u2018re", "they\u02BCre", "THEY\uFF07RE"}) {
    const CharVec source = chars_from_str(text);
    const Token word{Span(0, source.size()), TokenKind::word()};
    EXPECT_TRUE(TheyreConfusions::is_theyre(word, source)) << text;
    EXPECT_TRUE(TheyreConfusions::is_typographic_theyre(word, source)) << text;
  }
  // A token that is no word never reads "they're".
  EXPECT_FALSE(first_token(TheyreConfusions::is_theyre, "'"));
}

TEST(TheyreConfusions, ListedNounsAsWritten) {
  // The look-up takes the token exactly as written. It neither lowers the case, so "Dog" and "NEW"
  // miss while "dog" and "new" hit, nor strips an ending, so "dogs" misses too.
  for (auto [text, listed] : std::vector<std::pair<const char*, bool>>{
           {"dog", true}, {"Dog", false}, {"dogs", false}, {"understanding", true}, {"patience", true},
           {"new", true}, {"NEW", false}, {",", false}}) {
    EXPECT_EQ(first_token(TheyreConfusions::is_listed_noun, text), listed) << text;
  }
}

TEST(IsWordLike, WordsNumbersAndAddresses) {
  // An e-mail address counts as word-like while a URL does not. As only the first token is tested,
  // the row for "1990s" doesn't tell how many tokens that text gives.
  for (auto [text, like] : std::vector<std::pair<const char*, bool>>{{"1990s", true},
                                                                     {"42", true},
                                                                     {"ann@example.org", true},
                                                                     {"dog", true},
                                                                     {"https://example.org/x", false},
                                                                     {",", false}}) {
    EXPECT_EQ(first_token(token_pred::is_word_like, text), like) << text;
  }
}

TEST(OpenCompounds, EntryKeys) {
  struct Case {
    const char* phrase;
    const char* key;
  };
  for (const Case& c : std::vector<Case>{{"At All", "atall"},
                                          {"a lot", "alot"},
                                          {"  any\u00A0more ", "anymore"},
                                          {"\u00C9T\u00C9 Fini", "\u00E9t\u00E9fini"},  // full lower case
                                          {"", ""},
                                          {"   ", ""}}) {
    EXPECT_EQ(OpenCompounds::entry(c.phrase), c.key) << c.phrase;
  }
  OpenCompounds::Map<int> map;
  // Only entry() normalises. lookup() compares the key it is given as it stands, so a caller must
  // pass the joined lower-case form: "atall" finds the 7, while "AtAll" and "at all" give a null
  // pointer.
  map.emplace(OpenCompounds::entry("At All"), 7);
  ASSERT_NE(OpenCompounds::lookup(map, "atall"), nullptr);
  EXPECT_EQ(*OpenCompounds::lookup(map, "atall"), 7);
  EXPECT_EQ(OpenCompounds::lookup(map, "AtAll"), nullptr);  // byte for byte
  EXPECT_EQ(OpenCompounds::lookup(map, "at all"), nullptr);
}

TEST(RedundantAcronyms, AcronymThenItsLastWord) {
  // An entry holds the acronym, the expansions without their last word, and that last word.
  // Expressions come back in entry order, which is why the cases below can pick one by index: 0
  // for ATM, 1 for PIN.
  const std::vector<RedundantAcronyms::Entry> entries = {
      {"ATM", {"automated teller", "automatic teller"}, "machine"}, {"PIN", {"personal identification"}, "number"}};
  const std::vector<ExprBox> exprs = RedundantAcronyms::build(entries);
  ASSERT_EQ(exprs.size(), 2u);
  struct Case {
    const char* text;
    std::size_t expr;
    std::optional<TokenSpan> match;
  };
  // A match covers three tokens: acronym, white space, last word. Two spaces are lexed as one
  // token, so "ATM  MACHINES" still ends at 3. A plural passes but "machinery" doesn't, so the
  // last word is not tested as a mere prefix. "PIN machine" shows that an acronym goes only with
  // the word of its own entry.
  for (const Case& c : std::vector<Case>{{"ATM machine", 0, TokenSpan(0, 3)},
                                          {"atm machines", 0, TokenSpan(0, 3)},
                                          {"ATM  MACHINES", 0, TokenSpan(0, 3)},
                                          {"ATM-machine", 0, std::nullopt},
                                          {"ATM machinery", 0, std::nullopt},
                                          {"ATM", 0, std::nullopt},
                                          {"PIN numbers", 1, TokenSpan(0, 3)},
                                          {"PIN machine", 1, std::nullopt}}) {
    SCOPED_TRACE(c.text);
    const Document doc = Document::from_phrase(c.text);
    // Both sides are optionals, so a failed match equals std::nullopt and one comparison serves
    // the matching and the non-matching rows.
    EXPECT_EQ(exprs[c.expr]->run(0, doc.tokens(), doc.source()), c.match);
  }
}

TEST(CompoundNouns, SplitCompoundRecord) {
  CompoundNouns::SplitCompound split = CompoundNouns::split_compound_expr();
  // The token between the two words may be a space, a hyphen or a tab. Each is one token, so all
  // three texts match as TokenSpan(0, 3).
  for (const char* text : {"tooth paste", "tooth-paste", "Tooth\tpaste"}) {
    const Document doc = Document::from_phrase(text);
    EXPECT_EQ(split.expr.run(0, doc.tokens(), doc.source()), TokenSpan(0, 3)) << text;
  }
  const Document number = Document::from_phrase("tooth 5");
  // The second part has to be a word: the number in "tooth 5" sits in the right place but ends the
  // match.
  EXPECT_FALSE(split.expr.run(0, number.tokens(), number.source()));
  ASSERT_NE(split.dictionary, nullptr);
  // This compares pointers, so the record must hold the shared dictionary itself; another
  // dictionary with equal content would fail.
  EXPECT_EQ(split.dictionary, FstDictionary::shared_curated());

  // The first three differ only in is_proper: left at its default, true and false. Default and
  // false must be treated alike, because a noun that isn't marked as proper is still a candidate.
  DictWordMetadata noun, proper, not_proper, verb;
  noun.noun = NounData{};
  proper.noun = NounData{};
  proper.noun->is_proper = true;
  not_proper.noun = NounData{};
  not_proper.noun->is_proper = false;
  verb.verb = VerbData{};
  EXPECT_TRUE(split.is_candidate(&noun, false));
  EXPECT_TRUE(split.is_candidate(&not_proper, false));
  // With the second argument true, even the common noun accepted above is turned down. A null
  // metadata pointer is allowed and gives false, so callers need no check of their own.
  EXPECT_FALSE(split.is_candidate(&noun, true));
  EXPECT_FALSE(split.is_candidate(&proper, false));
  EXPECT_FALSE(split.is_candidate(&verb, false));
  EXPECT_FALSE(split.is_candidate(nullptr, false));
}

TEST(CompoundNouns, BeforeAuxiliaryPair) {
  // The pair becomes the two alternatives of one FirstOf. "dog" fits the step passed in, while
  // "ran" can only match through the other alternative. That one must refuse forms of "be" in any
  // case, or "is" and "BEEN" would match as well.
  const FirstOf either(CompoundNouns::before_auxiliary_pair(box(WordStep("dog"))));
  for (auto [text, matches] : std::vector<std::pair<const char*, bool>>{
           {"dog", true}, {"ran", true}, {"is", false}, {"BEEN", false}, {"being", false}}) {
    const Document doc = Document::from_phrase(text);
    EXPECT_EQ(either.run(0, doc.tokens(), doc.source()).has_value(), matches) << text;
  }
}

TEST(WordSet, BeForms) {
  // Membership ignores case but needs the whole word: "IS" is in, while "bee" and "being's" stay
  // out although each starts with a member.
  const WordSet be = WordSet::be_forms();
  for (auto [text, member] : std::vector<std::pair<const char*, bool>>{
           {"be", true}, {"Am", true}, {"IS", true}, {"are", true}, {"was", true}, {"were", true},
           {"been", true}, {"being", true}, {"bee", false}, {"being's", false}}) {
    EXPECT_EQ(be.contains_chars(chars_from_str(text)), member) << text;
  }
}

TEST(SoonToBe, TheThreeShapes) {
  // The tags come from this table, so the expected spans rest on the parts of speech given here.
  // "zorp" is left out on purpose: a word without an entry must not match as a noun.
  const Metadata metadata = {{"year", R"({"noun": {}})"},       {"old", R"({"adjective": {}})"},
                             {"son", R"({"noun": {}})"},        {"wife", R"({"noun": {}})"},
                             {"very", R"({"adverb": {}})"},     {"happy", R"({"adjective": {}})"},
                             {"couple", R"({"noun": {}})"},     {"day", R"({"noun": {}})"},
                             {"trip", R"({"noun": {}})"},       {"we", R"({"pronoun": {}})"}};
  const ExprSequence expr = SoonToBe::build_expr();
  struct Case {
    const char* text;
    std::optional<TokenSpan> match;
  };
  // Hyphens and spaces are tokens of their own, which explains the ends. "5-year-old son" is 5, -,
  // year, -, old, space, son, hence 7; "2-day trip" gives 5 and "ex-wife" 3. An adverb alone, as
  // in "very", is not enough, while a lone pronoun is.
  for (const Case& c : std::vector<Case>{{"5-year-old son", TokenSpan(0, 7)},
                                          {"2-day trip", TokenSpan(0, 5)},
                                          {"ex-wife", TokenSpan(0, 3)},
                                          {"very happy couple", TokenSpan(0, 5)},
                                          {"happy couple", TokenSpan(0, 3)},
                                          {"we", TokenSpan(0, 1)},
                                          {"very", std::nullopt},
                                          {"zorp", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    const testing::TaggedDocument d(c.text, metadata);
    EXPECT_EQ(expr.run(0, d.doc.tokens(), d.doc.source()), c.match);
  }
}

TEST(DotInitialisms, InsertReplacesAKeyAddedAgain) {
  DotInitialisms::Map map;
  DotInitialisms::insert(map, "ie", "i.e.");
  DotInitialisms::insert(map, "eg", "e.g.");
  EXPECT_EQ(map.at("ie"), "i.e.");
  EXPECT_EQ(map.at("eg"), "e.g.");
  // A second insert under the same key overwrites the value, where a plain emplace on a standard
  // map would keep "i.e.". The size stays at 2 because no entry is added.
  DotInitialisms::insert(map, "ie", "I.E.");
  EXPECT_EQ(map.size(), 2u);
  // Searching with a string_view requires a map type that accepts such a key in find(), so
  // changing the map's comparator or hash can break this line.
  EXPECT_EQ(map.find(std::string_view("ie"))->second, "I.E.");
}

TEST(PhraseLists, OnePhrasePerTextInOrder) {
  constexpr std::string_view kTexts[] = {"of course", "in fact"};
  std::vector<ExprBox> borrowed;
  FixedPhrase::list_of_texts(kTexts, borrowed);
  // The two lists hold the same phrases in opposite order, so "In  fact" must match index 1 of the
  // first and index 0 of the second. That ties each expression to the place of its text. The first
  // function fills a vector passed in, the second returns a new one.
  std::vector<ExprBox> owned = phrase_list_new({"in fact", "of course"});
  ASSERT_EQ(borrowed.size(), 2u);
  ASSERT_EQ(owned.size(), 2u);
  const Document doc = Document::from_phrase("In  fact");
  EXPECT_FALSE(borrowed[0]->run(0, doc.tokens(), doc.source()));
  EXPECT_EQ(borrowed[1]->run(0, doc.tokens(), doc.source()), TokenSpan(0, 3));
  EXPECT_EQ(owned[0]->run(0, doc.tokens(), doc.source()), TokenSpan(0, 3));
  EXPECT_FALSE(owned[1]->run(0, doc.tokens(), doc.source()));
}

TEST(OfCourse, PairsOfAlternatives) {
  // Both builders take the same "of"/"off" pair and differ in the second part: a fixed word here,
  // a set of misspellings below. So "off" matches both, "course" only the first, "corse" only the
  // second and "horse" neither.
  const FirstOf words(OfCourse::build(LongestOf(alternatives_pair(box(WordStep("of")), box(WordStep("off")))),
                                      ExprSequence::of_word("course")));
  const FirstOf set(OfCourse::build_alt(LongestOf(alternatives_pair(box(WordStep("of")), box(WordStep("off")))),
                                        WordSet{"coarse", "corse"}));
  for (auto [text, by_words, by_set] : std::vector<std::tuple<const char*, bool, bool>>{
           {"off", true, true}, {"course", true, false}, {"corse", false, true}, {"horse", false, false}}) {
    const Document doc = Document::from_phrase(text);
    EXPECT_EQ(words.run(0, doc.tokens(), doc.source()).has_value(), by_words) << text;
    EXPECT_EQ(set.run(0, doc.tokens(), doc.source()).has_value(), by_set) << text;
  }
}

}  // namespace
}  // namespace corvel
