// The tagger's JSON form, lexicon and patch semantics.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "corvel/brill/brill_tagger.h"

namespace corvel {
namespace {

using Words = std::vector<std::string>;
using Tags = std::vector<OptionalUpos>;
const std::vector<bool> kNoFlags;

BrillTagger parse(const std::string& json) {
  auto t = BrillTagger::from_json(json);
  EXPECT_TRUE(t.ok()) << t.error();
  return t.ok() ? std::move(t).value() : BrillTagger{};
}

// --- JSON form -----------------------------------------------------------

struct JsonCase {
  const char* name;
  std::string json;
  const char* error_part;  // nullptr: must load
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

std::string with_patch(const std::string& patch) {
  return R"({"base": {"mapping": {"to": "PART"}}, "patches": [)" + patch + "]}";
}

class TaggerJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(TaggerJson, LoadsOrNamesTheFault) {
  const auto& c = GetParam();
  auto t = BrillTagger::from_json(c.json);
  if (!c.error_part) {
    EXPECT_TRUE(t.ok()) << t.error();
  } else {
    ASSERT_FALSE(t.ok());
    EXPECT_NE(t.error().find(c.error_part), std::string::npos) << t.error();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TaggerJson,
    ::testing::Values(
        JsonCase{"FieldsInAnyOrderUnknownSkipped",
                 R"({"patches": [{"#": "note", "criteria": {"WordIs": {"word": "to", "relative": 0}}, "to": "ADP", "from": "PART"}],
                    "//": [1, {"x": 2}], "base": {"mapping": {"to": "PART"}}})",
                 nullptr},
        JsonCase{"ArraysInDeclaredOrder", R"([[{"to": "PART"}], [["PART", "ADP", {"Combined": [{"WordIs": [0, "to"]}, {"AnyWordIsTaggedWith": [2, "DET"]}]}]]])", nullptr},
        JsonCase{"BareVariantName", with_patch(R"({"from": "PART", "to": "ADP", "criteria": "WordIs"})"), "exactly one variant"},
        JsonCase{"TwoVariants", with_patch(R"({"from": "PART", "to": "ADP", "criteria": {"WordIs": [0, "to"], "NounPhraseAt": [true, 0]}})"), "exactly one variant"},
        JsonCase{"UnknownVariant", with_patch(R"({"from": "PART", "to": "ADP", "criteria": {"WordWas": [0, "to"]}})"), "WordWas"},
        JsonCase{"LowerCaseTag", with_patch(R"({"from": "part", "to": "ADP", "criteria": {"WordIs": [0, "to"]}})"), "\"part\""},
        JsonCase{"OtherTag", R"({"base": {"mapping": {"x": "X"}}, "patches": []})", "\"X\""},
        JsonCase{"FractionOffset", with_patch(R"({"from": "PART", "to": "ADP", "criteria": {"WordIs": [0.5, "to"]}})"), "64-bit"},
        JsonCase{"OffsetBeyondInt64", with_patch(R"({"from": "PART", "to": "ADP", "criteria": {"WordIs": [9223372036854775808, "to"]}})"), "64-bit"},
        JsonCase{"SmallestInt64", with_patch(R"({"from": "PART", "to": "ADP", "criteria": {"WordIs": [-9223372036854775808, "to"]}})"), nullptr},
        JsonCase{"RepeatedField", with_patch(R"({"from": "PART", "from": "ADP", "to": "ADP", "criteria": {"WordIs": [0, "to"]}})"), "twice"},
        JsonCase{"MissingField", with_patch(R"({"from": "PART", "criteria": {"WordIs": [0, "to"]}})"), "\"to\""},
        JsonCase{"ShortArray", with_patch(R"(["PART", "ADP"])"), "exactly 3"},
        JsonCase{"IsNpNotBool", with_patch(R"({"from": "PART", "to": "ADP", "criteria": {"NounPhraseAt": [1, 0]}})"), "true or false"},
        JsonCase{"TrailingText", R"({"base": {"mapping": {}}, "patches": []} x)", "expected end of input"},
        JsonCase{"TrailingWhiteSpace", "{\"base\": {\"mapping\": {}}, \"patches\": []}\r\n\t ", nullptr},
        JsonCase{"NestedTooDeep", "{\"base\": {\"mapping\": {}}, \"patches\": [], \"#\": " + std::string(128, '[') + std::string(128, ']') + "}", "recursion limit"},
        JsonCase{"NestedAtTheLimit", "{\"base\": {\"mapping\": {}}, \"patches\": [], \"#\": " + std::string(127, '[') + std::string(127, ']') + "}", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TaggerJsonMapping, LaterEntryReplacesEarlier) {
  auto t = parse(R"({"base": {"mapping": {"run": "NOUN", "run": "VERB"}}, "patches": []})");
  EXPECT_EQ(t.base.get("run"), OptionalUpos(UPOS::VERB));
}

// --- Lexicon -------------------------------------------------------------

TEST(FreqDict, LowerCasesTheWholeWordBeforeLookingUp) {
  FreqDict d;
  d.mapping = {{"the", UPOS::DET}, {"λόγος", UPOS::NOUN}, {"don't", UPOS::AUX}};
  for (const char* w : {"The", "THE", "the"}) EXPECT_EQ(d.get(w), OptionalUpos(UPOS::DET)) << w;
  EXPECT_EQ(d.get("ΛΌΓΟΣ"), OptionalUpos(UPOS::NOUN));  // the final capital sigma becomes ς
  EXPECT_EQ(d.get("DON'T"), OptionalUpos(UPOS::AUX));
  EXPECT_EQ(d.get("dont"), OptionalUpos());  // apostrophes are not normalised
  EXPECT_EQ(d.get("zzyzx"), OptionalUpos());
}

// The tagger's own look-up (through its flat index, short ASCII words
// lower-cased in place) answers as the lexicon does, on either side of the
// longest word it lower-cases in place and for words that are not ASCII.
TEST(BrillTagger, LexiconTagAnswersAsTheLexicon) {
  const std::string k32(32, 'k'), k33(33, 'k');
  const BrillTagger t = parse(R"({"base": {"mapping": {"the": "DET", "λόγος": "NOUN", ")" + k32 + R"(": "VERB", ")" +
                              k33 + R"(": "ADJ", "": "NUM"}}, "patches": []})");
  const std::string K32(32, 'K'), K33(33, 'K');
  for (const std::string& w : {std::string("The"), std::string("tHE"), std::string("the "), std::string("ΛΌΓΟΣ"),
                               std::string("Λόγος"), k32, K32, "k" + K32.substr(1), k33, K33, K33 + "K",
                               std::string(""), std::string("@"), std::string("[the]")})
    EXPECT_EQ(t.lexicon_tag(w), t.base.get(w)) << w;
  EXPECT_EQ(t.lexicon_tag(K33), OptionalUpos(UPOS::ADJ));
  EXPECT_EQ(t.lexicon_tag(K32), OptionalUpos(UPOS::VERB));
}

TEST(BrillTagger, EmptySentenceGivesNoTags) { EXPECT_TRUE(BrillTagger{}.tag_sentence({}).empty()); }

TEST(BrillTagger, UnknownWordKeepsNoTagThroughEveryPatch) {
  BrillTagger t;
  t.base.mapping = {{"dog", UPOS::NOUN}};
  // A patch that fires on every NOUN; the unknown word has no tag to match.
  t.patches.push_back({UPOS::NOUN, UPOS::VERB, PatchCriteria(AnyWordIsTaggedWith{2, UPOS::NOUN})});
  Words w{"dog", "xyzzy"};
  EXPECT_EQ(t.tag_sentence(w), (Tags{UPOS::VERB, OptionalUpos()}));
}

// --- Conditions ----------------------------------------------------------

struct EvalCase {
  const char* name;
  PatchCriteria criteria;
  Tags tags;
  std::size_t position;
  bool holds;
};

void PrintTo(const EvalCase& c, std::ostream* os) { *os << c.name; }

// The positions of each tag, as the tagger keeps them for short sentences.
std::array<std::uint64_t, kUposCount> tag_bits(const Tags& tags) {
  std::array<std::uint64_t, kUposCount> at{};
  for (std::size_t i = 0; i < tags.size(); ++i)
    if (tags[i].has_value()) at[tags[i].byte()] |= std::uint64_t{1} << i;
  return at;
}

bool has_word_test(const PatchCriteria& c) {
  if (std::holds_alternative<WordIs>(c.variant())) return true;
  if (const auto* both = std::get_if<Combined>(&c.variant())) return has_word_test(*both->a) || has_word_test(*both->b);
  return false;
}

class CriteriaEval : public ::testing::TestWithParam<EvalCase> {};

TEST_P(CriteriaEval, HoldsExactlyWhereExpected) {
  const auto& c = GetParam();
  Words words(c.tags.size(), "w");
  EXPECT_EQ(c.criteria.eval(words, c.tags, kNoFlags, c.position), c.holds);
  // The tagger's flat form of the same condition answers alike.
  EXPECT_EQ(c.criteria.eval_tagging(words, c.tags, c.position), c.holds);
  // Its candidates, read from the tags' bit sets, keep every position where
  // it holds; with tag tests alone they are exactly those positions.
  const std::uint64_t candidates = c.criteria.tagging_candidates(tag_bits(c.tags), c.tags.size());
  if (c.holds) EXPECT_TRUE(candidates >> c.position & 1);
  if (!has_word_test(c.criteria)) EXPECT_EQ(bool(candidates >> c.position & 1), c.holds);
}

const OptionalUpos D = UPOS::DET, N = UPOS::NOUN, V = UPOS::VERB;
PatchCriteria any(std::int64_t m) { return PatchCriteria(AnyWordIsTaggedWith{m, UPOS::DET}); }
PatchCriteria at(std::int64_t r) { return PatchCriteria(WordIsTaggedWith{r, UPOS::DET}); }
PatchCriteria sandwich() { return PatchCriteria(SandwichTaggedWith{UPOS::DET, UPOS::DET}); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CriteriaEval,
    ::testing::Values(
        // A positive window covers the word itself and the word after it only.
        EvalCase{"AnyPlus2SeesSelf", any(2), {N, D, N, N}, 1, true},
        EvalCase{"AnyPlus2SeesNext", any(2), {N, N, D, N}, 1, true},
        EvalCase{"AnyPlus2MissesTwoAhead", any(2), {N, N, N, D}, 1, false},
        // A negative window covers the words before, not the word itself.
        EvalCase{"AnyMinus2SeesTwoBack", any(-2), {N, D, N, N}, 3, true},
        EvalCase{"AnyMinus2SeesOneBack", any(-2), {N, N, D, N}, 3, true},
        EvalCase{"AnyMinus2MissesSelf", any(-2), {N, N, N, D}, 3, false},
        EvalCase{"AnyMinus2MissesThreeBack", any(-2), {D, N, N, N}, 3, false},
        EvalCase{"AnyMinus1AtStart", any(-1), {D, D}, 0, false},
        EvalCase{"AnyMinus2AtOneIsNotCutShort", any(-2), {D, D}, 1, false},
        EvalCase{"AnyZeroNeverHolds", any(0), {D, D, D}, 1, false},
        EvalCase{"AnyPastTheEndSkipped", any(4), {N, D}, 1, true},
        EvalCase{"AnyHugeWindowStopsAtTheEnd", any(INT64_MAX), {N, D}, 1, true},
        EvalCase{"SandwichInside", sandwich(), {D, N, D}, 1, true},
        EvalCase{"SandwichAtFirstWord", sandwich(), {N, D, D}, 0, false},
        EvalCase{"SandwichAtLastWord", sandwich(), {D, D, N}, 2, false},
        EvalCase{"TaggedBeforeFirstWord", at(-1), {D, D}, 0, false},
        EvalCase{"TaggedAfterLastWord", at(1), {D, D}, 1, false},
        EvalCase{"TaggedOneBack", at(-1), {D, N}, 1, true},
        EvalCase{"TaggedSmallestOffset", at(INT64_MIN), {D, D}, 1, false},
        EvalCase{"TaggedUntaggedWord", at(1), {N, OptionalUpos()}, 0, false},
        EvalCase{"CombinedFailingAIsFalse", combine(at(-1), at(1)), {N, N, D}, 1, false},
        EvalCase{"CombinedBothHold", combine(at(-1), at(1)), {D, N, D}, 1, true},
        EvalCase{"CombinedNestedAllHold", combine(combine(at(-1), any(2)), sandwich()), {D, N, D}, 1, true},
        EvalCase{"CombinedNestedLastFails", combine(combine(at(-1), any(2)), sandwich()), {D, N, N}, 1, false},
        EvalCase{"CombinedWithWord", combine(PatchCriteria(WordIs{0, "w"}), at(1)), {N, D}, 0, true},
        EvalCase{"CombinedWithOtherWord", combine(PatchCriteria(WordIs{0, "x"}), at(1)), {N, D}, 0, false},
        EvalCase{"CombinedWithNounPhraseWithoutFlags", combine(at(-1), PatchCriteria(NounPhraseAt{false, 0})),
                 {D, N}, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WordIs, ComparesOverTheShorterLengthFoldingOnlyAscii) {
  PatchCriteria to(WordIs{0, "to"});
  struct Case {
    const char* word;
    bool holds;
  } cases[] = {{"to", true}, {"TO", true}, {"To", true}, {"tomorrow", true}, {"t", true},
               {"ot", false}, {"a", false}, {"Tó", false}, {"Ťo", false}};
  for (const auto& c : cases) {
    Words w{c.word};
    Tags t{N};
    EXPECT_EQ(to.eval(w, t, kNoFlags, 0), c.holds) << c.word;
    EXPECT_EQ(to.eval_tagging(w, t, 0), c.holds) << c.word;
  }
  PatchCriteria accented(WordIs{0, "émile"});
  Words upper{"ÉMILE"};
  Tags t{N};
  EXPECT_FALSE(accented.eval(upper, t, kNoFlags, 0));  // É is not ASCII: it must match exactly
  EXPECT_FALSE(accented.eval_tagging(upper, t, 0));
}

// The tagger knows ahead of tagging which word tests each word agrees with
// (its class) and tries a patch only where they hold: each row is a word
// test the whole sentence must still answer as the test alone does,
// through case, empty words on either side, a word that begins the other
// either way, and bytes that only a wrong fold would equate.
TEST(WordIs, TheTaggerAnswersItAsTheTestAloneDoes) {
  struct Case {
    const char* next;  // the word after "x"
    const char* word;  // the patch's word test on it
    bool holds;
  } cases[] = {{"The", "the", true},  {"the", "THE", true}, {"THEY", "th", true},  {"", "the", true},
               {"the", "", true},     {"Zebra", "zoo", false}, {"apple", "b", false}, {"é", "É", false},
               {"[x", "{x", false},   {"@", "`", false},    {"1st", "1", true},    {"th", "the", true},
               {"T", "there", true},  {"tho", "the", false}, {"théâtre", "thé", true}, {"thE", "thÉ", false}};
  for (const auto& c : cases) {
    BrillTagger t;
    t.base.mapping = {{"x", UPOS::NOUN}};
    t.patches.push_back({UPOS::NOUN, UPOS::VERB, PatchCriteria(WordIs{1, c.word})});
    t.index_patches();
    const Words w{"x", c.next};
    EXPECT_EQ(t.tag_sentence(w), (Tags{c.holds ? V : N, OptionalUpos()})) << c.next << " / " << c.word;
  }
}

TEST(WordIs, LooksAtTheOffsetWordAndNotPastTheEnd) {
  PatchCriteria next(WordIs{1, "to"});
  Words w{"go", "to"};
  Tags t{V, N};
  EXPECT_TRUE(next.eval(w, t, kNoFlags, 0));
  EXPECT_FALSE(next.eval(w, t, kNoFlags, 1));
  EXPECT_TRUE(next.eval_tagging(w, t, 0));
  EXPECT_FALSE(next.eval_tagging(w, t, 1));
}

TEST(NounPhraseAt, ReadsTheFlagsAndNeverFiresWhileTagging) {
  PatchCriteria np(NounPhraseAt{true, 0});
  Words w{"dog"};
  Tags t{N};
  EXPECT_TRUE(np.eval(w, t, std::vector<bool>{true}, 0));
  EXPECT_FALSE(np.eval(w, t, std::vector<bool>{false}, 0));
  EXPECT_FALSE(np.eval_tagging(w, t, 0));
  BrillTagger tagger;
  tagger.base.mapping = {{"dog", UPOS::NOUN}};
  tagger.patches.push_back({UPOS::NOUN, UPOS::VERB, PatchCriteria(NounPhraseAt{true, 0})});
  tagger.patches.push_back({UPOS::NOUN, UPOS::VERB, PatchCriteria(NounPhraseAt{false, 0})});
  EXPECT_EQ(tagger.tag_sentence(w), (Tags{N}));
}

// --- Patch application ---------------------------------------------------

TEST(BrillTagger, ARewriteIsSeenAtOnceByTheNextPosition) {
  BrillTagger t;
  t.base.mapping = {{"a", UPOS::DET}, {"b", UPOS::NOUN}};
  // NOUN after DET becomes DET: the change cascades left to right.
  t.patches.push_back({UPOS::NOUN, UPOS::DET, PatchCriteria(WordIsTaggedWith{-1, UPOS::DET})});
  t.index_patches();
  Words w{"a", "b", "b", "b"};
  EXPECT_EQ(t.tag_sentence(w), (Tags{D, D, D, D}));
}

// Random patches of every kind, offsets near and past a short sentence's
// bit sets included, over random sentences up to `longest` words: the
// tagger's way gives the tags that each patch tried at every position in
// turn gives. The words and the tests' words begin one another, differ in
// case only or are empty, so that words of different classes meet.
void expect_random_sentences_tagged_as_every_patch_tags(std::size_t longest, std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::array<std::int64_t, 14> offsets{-65, -64, -63, -3, -2, -1, 0, 1, 2, 3, 63, 64, INT64_MIN, INT64_MAX};
  const std::array<UPOS, 4> few{UPOS::DET, UPOS::NOUN, UPOS::VERB, UPOS::ADJ};
  const std::array<const char*, 7> texts{"a", "b", "ab", "AB", "abc", "", "ba"};
  const auto tag = [&] { return few[pick(few.size())]; };
  const auto offset = [&] { return random() % 3 == 0 ? offsets[pick(offsets.size())] : std::int64_t(pick(7)) - 3; };
  const auto leaf = [&]() -> PatchCriteria {
    switch (pick(5)) {
      case 0: return PatchCriteria(WordIsTaggedWith{offset(), tag()});
      case 1: return PatchCriteria(AnyWordIsTaggedWith{offset(), tag()});
      case 2: return PatchCriteria(SandwichTaggedWith{tag(), tag()});
      case 3: return PatchCriteria(WordIs{offset(), texts[pick(texts.size())]});
      default: return PatchCriteria(NounPhraseAt{true, offset()});
    }
  };
  BrillTagger t;
  t.base.mapping = {{"a", UPOS::DET}, {"b", UPOS::NOUN}, {"ab", UPOS::VERB}, {"abc", UPOS::ADJ}, {"ba", UPOS::NOUN}};
  for (int k = 0; k < 300; ++k) {
    PatchCriteria c = random() % 4 == 0 ? leaf() : combine(leaf(), random() % 2 ? leaf() : combine(leaf(), leaf()));
    t.patches.push_back({tag(), tag(), std::move(c)});
  }
  t.index_patches();
  for (int round = 0; round < 400; ++round) {
    Words w(pick(longest + 1));
    for (auto& word : w) word = pick(8) == 0 ? "zz" : texts[pick(texts.size())];
    Tags expected = t.base.tag_words(w);
    for (const Patch& patch : t.patches) apply_patch(patch, w, expected);
    ASSERT_EQ(t.tag_sentence(w), expected) << "round " << round << ", " << w.size() << " words";
  }
}

TEST(BrillTagger, ShortSentencesAreTaggedAsEveryPatchAtEveryPositionTags) {
  expect_random_sentences_tagged_as_every_patch_tags(64, 20261217);
}

// Past 64 words the bit sets are not used, but the patches whose word tests
// agree with no word of the sentence are still passed by.
TEST(BrillTagger, LongSentencesAreTaggedAsEveryPatchAtEveryPositionTags) {
  expect_random_sentences_tagged_as_every_patch_tags(150, 20261220);
}

// The index describes the patches it was built from: a patch added after it
// is applied all the same, the index set aside until it is built again.
TEST(BrillTagger, APatchAddedAfterTheIndexIsApplied) {
  BrillTagger t;
  t.base.mapping = {{"x", UPOS::NOUN}};
  t.patches.push_back({UPOS::NOUN, UPOS::VERB, PatchCriteria(WordIs{0, "y"})});
  t.index_patches();
  t.patches.push_back({UPOS::NOUN, UPOS::ADJ, PatchCriteria(WordIs{0, "x"})});
  const Words w{"x"};
  EXPECT_EQ(t.tag_sentence(w), (Tags{UPOS::ADJ}));
  t.index_patches();
  EXPECT_EQ(t.tag_sentence(w), (Tags{UPOS::ADJ}));
}

// Words of one class must agree with the same word tests: over the built-in
// patches' test words, every word below (each test word, its capitals, its
// first byte and longer forms among them) agrees with a test exactly when
// another word of its class does.
TEST(BuiltinTagger, WordsOfOneClassAgreeWithTheSameWordTests) {
  const auto tagger = shared_tagger();
  std::vector<std::string> tests;
  for (const Patch& patch : tagger->patches)
    for (const auto& test : patch.criteria.word_tests()) tests.push_back(test.word);
  ASSERT_GT(tests.size(), 50u);
  Words words{"", "t", "T", "th", "tho", "the", "The", "THE", "them", "there", "thereby", "to", "tomorrow", "a",
              "A", "an", "zebra", "é", "É", "x", ".", "..", ",", ")", "didn", "didn't", "Louis", "1st", "Émile"};
  for (const std::string& test : tests) {
    std::string upper = test;
    for (char& ch : upper) ch = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    words.insert(words.end(), {test, upper, test.substr(0, 1), test + "s", test + "'"});
  }
  std::map<std::uint32_t, std::pair<std::string, std::vector<bool>>> by_class;
  const Tags t{N};
  for (const std::string& word : words) {
    std::vector<bool> agrees;
    for (const std::string& test : tests) agrees.push_back(PatchCriteria(WordIs{0, test}).eval(Words{word}, t, kNoFlags, 0));
    const auto [it, first] = by_class.try_emplace(tagger->word_class(word), word, agrees);
    if (!first) EXPECT_EQ(it->second.second, agrees) << "\"" << word << "\" and \"" << it->second.first << "\"";
    // Class 0 is the class of words that agree with none.
    if (tagger->word_class(word) == 0) EXPECT_EQ(std::count(agrees.begin(), agrees.end(), true), 0) << word;
  }
  // The words fall into many classes, not one.
  EXPECT_GT(by_class.size(), 40u);
}

TEST(BrillTagger, PatchesApplyOnceEachInTheirOrder) {
  BrillTagger t;
  t.base.mapping = {{"x", UPOS::NOUN}};
  t.patches.push_back({UPOS::NOUN, UPOS::VERB, PatchCriteria(WordIs{0, "x"})});
  t.patches.push_back({UPOS::VERB, UPOS::ADJ, PatchCriteria(WordIs{0, "x"})});
  t.patches.push_back({UPOS::NOUN, UPOS::DET, PatchCriteria(WordIs{0, "x"})});  // nothing is NOUN any more
  t.index_patches();
  Words w{"x"};
  EXPECT_EQ(t.tag_sentence(w), (Tags{UPOS::ADJ}));
}

TEST(SharedTagger, IsBuiltOnceForEveryThread) {
  std::shared_ptr<const BrillTagger> other;
  std::thread th([&] { other = shared_tagger(); });
  auto mine = shared_tagger();
  th.join();
  EXPECT_EQ(mine.get(), other.get());
  EXPECT_EQ(mine.get(), shared_tagger().get());
}

TEST(BuiltinTagger, TagsAPlainSentence) {
  Words w{"The", "dog", "wants", "to", "run", "to", "the", "park", "."};
  auto tags = shared_tagger()->tag_sentence(w);
  Tags expected{D, N, V, UPOS::PART, V, UPOS::ADP, D, N, UPOS::PUNCT};
  EXPECT_EQ(tags, expected);
}

}  // namespace
}  // namespace corvel
