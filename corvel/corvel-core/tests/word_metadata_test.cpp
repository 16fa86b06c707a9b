/*
 * Pins how a word's metadata record is read from JSON, merged with another, compared and queried.
 * Nearly all records are built by passing short JSON texts through the read helper, so a fault in
 * the reader can also show up in the merge and predicate tests. The recurring distinction is
 * between a part that is absent, one that is present with unset fields, and a field set to false.
 * The later tests ask the same questions through tokens that point to such records.
 */
#include <gtest/gtest.h>

#include <deque>

#include "corvel/core/document/token.h"
#include "corvel/core/spell/metadata_predicates.h"
#include "corvel/core/spell/word_metadata_json.h"
#include "test_util.h"

namespace corvel {
namespace {

// A failed parse is recorded as a test failure with the input and message, and an empty record is
// returned so that the remaining checks still run. Inputs that are meant to fail call the parser
// directly instead.
DictWordMetadata read(const char* text) {
  auto r = read_word_metadata_json(text);
  EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error());
  return r ? r.value() : DictWordMetadata{};
}

TEST(WordMetadataJson, Reads) {
  EXPECT_EQ(read("{}"), DictWordMetadata{});
  // Unknown keys are ignored whatever their value, which lets the data carry comments and notes.
  EXPECT_EQ(read(R"({"#": "comment", "//": {"x": [1]}, "rename_ok": true})"), DictWordMetadata{});

  // An empty object makes the adjective part present with its degree unset, while null, as checked
  // below, leaves the whole part absent.
  DictWordMetadata adjective = read(R"({"adjective": {}})");
  ASSERT_TRUE(adjective.adjective);
  EXPECT_FALSE(adjective.adjective->degree);
  EXPECT_FALSE(read(R"({"adjective": null})").adjective);
  EXPECT_TRUE(read(R"({"conjunction": {}})").conjunction);
  // The conjunction part has no fields, so an empty array is as good as an empty object; one with
  // an element is refused in the error cases.
  EXPECT_TRUE(read(R"({"conjunction": []})").conjunction);

  // Empty or blank text means no flags and is not an error. Between bars a name is required, so
  // "BRITISH||INDIAN" fails.
  EXPECT_TRUE(read(R"({"dialects": ""})").dialects.empty());
  EXPECT_TRUE(read(R"({"dialects": "   "})").dialects.empty());
  // Blanks around each name are trimmed, and the order of the names does not matter.
  EXPECT_EQ(read(R"({"dialects": " BRITISH | AMERICAN "})").dialects,
            dialect_flags::BRITISH | dialect_flags::AMERICAN);
  EXPECT_EQ(read(R"({"dialects": "BRITISH|CANADIAN"})").dialects.bits, 8 | 2);

  // A null form leaves the verb part present and only its form unset.
  DictWordMetadata no_form = read(R"({"verb": {"verb_form": null}})");
  ASSERT_TRUE(no_form.verb);
  EXPECT_FALSE(no_form.verb->verb_form);
  // Flags can also be given as a hexadecimal number: 0x3 sets the two lowest bits, which are LEMMA
  // and PAST.
  EXPECT_EQ(read(R"({"verb": {"verb_form": "0x3"}})").verb->verb_form, verb_form::LEMMA | verb_form::PAST);
  EXPECT_EQ(read(R"({"verb": {"verb_form": "0x40"}})").verb->verb_form->bits, 64u);
  EXPECT_EQ(read(R"({"verb": {"verb_form": "PAST | PAST_PARTICIPLE"}})").verb->verb_form,
            verb_form::PAST | verb_form::PAST_PARTICIPLE);

  // An enum value can be written as its name or as an object with the name as its single key and
  // null as its value. The degree further down accepts the object form too.
  EXPECT_EQ(read(R"({"pos_tag": {"NOUN": null}})").pos_tag, UPOS::NOUN);
  EXPECT_EQ(read(R"({"pos_tag": "VERB"})").pos_tag, UPOS::VERB);
  // Unknown keys inside a part are skipped as well, so is_abstract leaves a plain noun.
  EXPECT_EQ(read(R"({"noun": {"is_abstract": true}})"), read(R"({"noun": {}})"));
  // Null means unset for an optional field such as swear, but preposition is a plain boolean and
  // rejects null, as the error cases show.
  EXPECT_FALSE(read(R"({"swear": null})").swear);
  // A word id can be an object with a hash or an array of one element. The hash must survive over
  // the full unsigned 64-bit range, without passing through a floating-point number.
  EXPECT_EQ(read(R"({"derived_from": {"hash": 5}})").derived_from, WordId{5});
  EXPECT_EQ(read(R"({"derived_from": [5]})").derived_from, WordId{5});
  EXPECT_EQ(read(R"({"derived_from": {"hash": 18446744073709551615}})").derived_from->hash, UINT64_MAX);

  DictWordMetadata pronoun = read(R"({"pronoun": {"is_singular": true, "person": "Third"}})");
  PronounData expected;
  expected.is_singular = true;
  expected.person = Person::Third;
  EXPECT_EQ(pronoun.pronoun, expected);
  EXPECT_EQ(read(R"({"adjective": {"degree": {"Comparative": null}}})").adjective->degree, Degree::Comparative);
}

// In array form the position alone decides the field, so the order of the fields in the reader is
// part of the format. The noun comes first, preposition ninth, swear tenth, and the part-of-speech
// tag last.
TEST(WordMetadataJson, ArrayForms) {
  // 16 elements: every field given.
  DictWordMetadata full = read(
      R"([{}, null, null, null, null, null, null, null, true, false, "INDIAN", "LOWERCASE", true, [7], true, "DET"])");
  EXPECT_TRUE(full.noun);
  EXPECT_TRUE(full.preposition);
  EXPECT_EQ(full.swear, false);
  EXPECT_EQ(full.dialects, dialect_flags::INDIAN);
  EXPECT_EQ(full.orth_info, orth::LOWERCASE);
  EXPECT_EQ(full.derived_from, WordId{7});
  EXPECT_EQ(full.np_member, true);
  EXPECT_EQ(full.pos_tag, UPOS::DET);
  // A noun in array form, and a verb whose trailing form is left out.
  EXPECT_EQ(read(R"({"noun": [true, null, null, null, null, false]})").noun->is_possessive, false);
  // Only the trailing form may be missing. An array of one element fails with "invalid length 1",
  // because the auxiliary field has to be given.
  EXPECT_TRUE(read(R"({"verb": [null, true]})").verb->is_auxiliary);
}

// The second field holds just the beginning of the expected message, so a case need not spell out
// the long lists of variants or the position.
struct ErrorCase {
  const char* input;
  const char* message_start;
};

// GoogleTest picks this overload up by argument type when it prints a parameter, so a failing case
// shows its JSON input instead of raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class WordMetadataJsonErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(WordMetadataJsonErrors, FailWithTheirMessage) {
  auto r = read_word_metadata_json(GetParam().input);
  ASSERT_FALSE(r) << GetParam().input;
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" check.
  EXPECT_EQ(r.error().rfind(GetParam().message_start, 0), 0u) << r.error();
  // Every message must also say where the input went wrong, whether the JSON itself is broken or a
  // value does not fit its field.
  EXPECT_NE(r.error().find(" at line "), std::string::npos) << r.error();
}

// The number in a length message is not always the number of elements: for a whole record,
// thirteen elements are reported as length 14 and eight as length 9. Each case is named from its
// index and its input, so a new case in the middle shifts the indices of those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordMetadataJsonErrors,
    ::testing::Values(
        ErrorCase{R"({"conjunction": [true]})", "invalid length 1, expected fewer elements"},
        ErrorCase{R"({"dialects": "british"})", "unrecognized named flag `british`"},
        ErrorCase{R"({"dialects": "BRITISH||INDIAN"})", "encountered empty flag"},
        ErrorCase{R"({"dialects": "BRITISH|"})", "encountered empty flag"},
        ErrorCase{R"({"dialects": null})", "invalid type: null, expected a string value of `|` separated flags"},
        ErrorCase{R"({"dialects": 3})", "invalid type: integer `3`, expected a string value of `|` separated flags"},
        ErrorCase{R"({"dialects": "0x100"})", "invalid hex flag `0x100`"},
        ErrorCase{R"({"dialects": "0xZZ"})", "invalid hex flag `0xZZ`"},
        ErrorCase{R"({"pos_tag": "X"})", "unknown variant `X`, expected one of `ADJ`, `ADP`, `ADV`"},
        ErrorCase{R"({"pos_tag": "noun"})", "unknown variant `noun`"},
        ErrorCase{R"({"noun": {"is_proper": true, "is_proper": false}})", "duplicate field `is_proper`"},
        ErrorCase{R"({"noun": {}, "noun": {}})", "duplicate field `noun`"},
        ErrorCase{R"({"preposition": null})", "invalid type: null, expected a boolean"},
        ErrorCase{R"({"derived_from": {}})", "missing field `hash`"},
        ErrorCase{R"({"derived_from": {"hash": -1}})", "invalid value: integer `-1`, expected u64"},
        ErrorCase{R"({"derived_from": []})", "invalid length 0, expected struct WordId with 1 element"},
        ErrorCase{R"({"noun": 5})", "invalid type: integer `5`, expected struct NounData"},
        ErrorCase{R"({"adjective": [null, null]})", "invalid length 2, expected fewer elements"},
        ErrorCase{R"({"adjective": []})", "invalid length 0, expected struct AdjectiveData with 1 element"},
        ErrorCase{R"({"pronoun": []})", "invalid length 0, expected struct PronounData with 8 elements"},
        ErrorCase{R"({"verb": [null]})", "invalid length 1, expected struct VerbData with 3 elements"},
        ErrorCase{R"({"adverb": [null]})", "invalid length 1, expected struct AdverbData with 3 elements"},
        ErrorCase{R"({"determiner": [1]})", "invalid type: integer `1`, expected a boolean"},
        ErrorCase{R"({"affix": []})", "invalid length 0, expected struct AffixData with 2 elements"},
        ErrorCase{R"({"noun": []})", "invalid length 0, expected struct NounData with 6 elements"},
        ErrorCase{R"({"conjunction": 1})", "invalid type: integer `1`, expected struct ConjunctionData"},
        ErrorCase{R"("text")", "invalid type: string \"text\", expected struct DictWordMetadata"},
        ErrorCase{R"({"pronoun": {"person": "Fourth"}})", "unknown variant `Fourth`, expected one of `First`"},
        ErrorCase{R"([null, null, null, null, null, null, null, null, false, null, "", "", false])",
                  "invalid length 14, expected struct DictWordMetadata with 16 elements"},
        ErrorCase{R"([null, null, null, null, null, null, null, null])",
                  "invalid length 9, expected struct DictWordMetadata with 16 elements"},
        ErrorCase{R"([null, null, null, null, null, null, null, null, false, null, "", "", false, null, null, null, 1])",
                  "invalid length 17, expected fewer elements"},
        ErrorCase{R"({"noun": {})", "parse error at line 1"}, ErrorCase{R"({} x)", "parse error at line 1"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return testing::case_name(info.index, info.param.input); });

// Merging goes down into the parts: the left noun keeps its is_plural and still takes is_proper
// from the right. Flag sets and plain booleans follow other rules, shown below.
TEST(WordMetadataMerge, LeftWinsAndUnsetIsFilled) {
  DictWordMetadata a = read(R"({"noun": {"is_plural": true}})");
  a.fill_unset_from(read(R"({"noun": {"is_plural": false, "is_proper": true}})"));
  EXPECT_EQ(a.noun->is_plural, true);
  EXPECT_EQ(a.noun->is_proper, true);

  // Verb forms are united rather than decided by the left side, so a word can be both PAST and
  // PAST_PARTICIPLE.
  DictWordMetadata past = read(R"({"verb": {"verb_form": "PAST"}})");
  past.fill_unset_from(read(R"({"verb": {"verb_form": "PAST_PARTICIPLE"}})"));
  EXPECT_EQ(past.verb->verb_form, verb_form::PAST | verb_form::PAST_PARTICIPLE);
  // Two unset forms must stay unset and not become an empty set, which would make the result
  // unequal to its inputs.
  DictWordMetadata unset_form = read(R"({"verb": {}})");
  unset_form.fill_unset_from(read(R"({"verb": {}})"));
  EXPECT_FALSE(unset_form.verb->verb_form);

  DictWordMetadata adj = read(R"({"adjective": {}})");
  // Merging with an empty record changes nothing, so the degree is still open to be filled by the
  // next merge.
  adj.fill_unset_from(read("{}"));
  adj.fill_unset_from(read(R"({"adjective": {"degree": "Superlative"}})"));
  EXPECT_EQ(adj.adjective->degree, Degree::Superlative);

  // Holds one value of each kind. The plain boolean preposition becomes true if either side is
  // true, while the optional swear keeps its explicit false. Dialects are united, and the tag
  // stays NOUN because the left side has one.
  DictWordMetadata mixed = read(R"({"preposition": false, "dialects": "BRITISH", "swear": false, "pos_tag": "NOUN"})");
  // Unlike fill_unset_from, which changes its own object, this call returns the merged record, and
  // the checks at the end confirm that mixed is untouched.
  DictWordMetadata merged = mixed.fill_unset_into(
      read(R"({"preposition": true, "dialects": "AMERICAN", "swear": true, "conjunction": {}, "np_member": true,
               "pos_tag": "VERB", "derived_from": [3], "common": true})"));
  EXPECT_TRUE(merged.preposition);
  EXPECT_TRUE(merged.common);
  EXPECT_EQ(merged.dialects, dialect_flags::BRITISH | dialect_flags::AMERICAN);
  EXPECT_EQ(merged.swear, false);
  EXPECT_EQ(merged.np_member, true);
  EXPECT_EQ(merged.pos_tag, UPOS::NOUN);
  EXPECT_EQ(merged.derived_from, WordId{3});
  EXPECT_TRUE(merged.conjunction);
  EXPECT_EQ(mixed.pos_tag, UPOS::NOUN);  // the copy left the original alone
  EXPECT_FALSE(mixed.conjunction);

  DictWordMetadata some = read(R"({"noun": {"is_mass": true}, "verb": {}})");
  EXPECT_EQ(some.fill_unset_into(DictWordMetadata{}), some);
  // Containment: A contains B when A merged with B is A.
  EXPECT_EQ(some.fill_unset_into(read(R"({"noun": {}})")), some);
  // A verb does not contain a noun: the merge adds the noun part, so the result differs from the
  // left side.
  EXPECT_NE(read(R"({"verb": {}})").fill_unset_into(read(R"({"noun": {}})")), read(R"({"verb": {}})"));
}

// Three states must stay apart: a field set to false, one never set, and a whole part that is
// missing. Writing null for a field is the same as leaving it out.
TEST(WordMetadataEquality, UnsetDiffersFromFalse) {
  EXPECT_NE(read(R"({"swear": false})"), read("{}"));
  EXPECT_NE(read(R"({"noun": {}})"), read("{}"));
  EXPECT_EQ(read(R"({"noun": {"is_proper": null}})"), read(R"({"noun": {}})"));
}

// No predicate may hold for an empty record, not even one phrased as a negative.
TEST(WordMetadataPredicates, DefaultAndBareNoun) {
  DictWordMetadata none;
  for (auto p : record_predicates) EXPECT_FALSE(p(none));
  EXPECT_FALSE(none.infer_pos_tag());
  EXPECT_EQ(DictWordMetadata::difference_count(none, none), 0u);

  DictWordMetadata noun = read(R"({"noun": {}})");
  std::vector<int> holding;
  for (std::size_t i = 0; i < record_predicates.size(); ++i) {
    // Predicates are numbered from 1, one more than their index, so the order of record_predicates
    // matters to the list expected below.
    if (record_predicates[i](noun)) holding.push_back(static_cast<int>(i) + 1);
  }
  EXPECT_EQ(holding, (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_EQ(noun.infer_pos_tag(), UPOS::NOUN);
  // An is_proper of false counts as no difference from an unset one, so this count is looser than
  // the equality tested above.
  EXPECT_EQ(DictWordMetadata::difference_count(read(R"({"noun": {"is_proper": false}})"), noun), 0u);
  EXPECT_EQ(DictWordMetadata::difference_count(noun, read(R"({"verb": {}})")), 8u);
}

// A tag is inferred only when the record points to a single one: noun and verb together give none,
// and so does a proper noun. An explicit pos_tag settles it even when the parts are ambiguous.
TEST(WordMetadataPredicates, InferredTags) {
  struct Case {
    const char* json;
    std::optional<UPOS> tag;
  };
  for (const Case& c : {Case{R"({"noun": {"is_proper": true}})", std::nullopt},
                        Case{R"({"verb": {"is_auxiliary": true}})", UPOS::AUX}, Case{R"({"verb": {}})", UPOS::VERB},
                        Case{R"({"verb": {}, "noun": {}})", std::nullopt}, Case{R"({"preposition": true})", UPOS::ADP},
                        Case{R"({"pos_tag": "INTJ", "noun": {}, "verb": {}})", UPOS::INTJ},
                        Case{R"({"conjunction": {}})", UPOS::CCONJ}, Case{R"({"determiner": {}})", UPOS::DET},
                        Case{R"({"pronoun": {}})", UPOS::PRON}}) {
    EXPECT_EQ(read(c.json).infer_pos_tag(), c.tag) << c.json;
  }
}

TEST(TokenPredicates, VerbFormsAndNonWords) {
  // Tokens hold pointers to these records. A deque keeps its elements in place when more are added
  // at the end, whereas a vector could move them and leave earlier tokens dangling.
  static std::deque<DictWordMetadata> records;  // what the tokens refer to
  auto word = [](const char* json) { return TokenKind::word(&records.emplace_back(read(json))); };
  // A verb counts as a lemma when its form is unset, empty or includes LEMMA; a form of PAST alone
  // does not qualify.
  EXPECT_TRUE(token_kind::is_verb_lemma(word(R"({"verb": {}})")));
  EXPECT_TRUE(token_kind::is_verb_lemma(word(R"({"verb": {"verb_form": ""}})")));
  EXPECT_FALSE(token_kind::is_verb_lemma(word(R"({"verb": {"verb_form": "PAST"}})")));
  EXPECT_TRUE(token_kind::is_verb_lemma(word(R"({"verb": {"verb_form": "PAST|LEMMA"}})")));
  TokenKind bare_verb = word(R"({"verb": {}})");
  // An unset form stands for the lemma only, so none of the other form predicates may hold for it.
  EXPECT_FALSE(token_kind::is_verb_progressive_form(bare_verb));
  EXPECT_FALSE(token_kind::is_verb_past_participle(bare_verb));
  EXPECT_FALSE(token_kind::is_verb_third_person_singular_present(bare_verb));
  EXPECT_TRUE(token_kind::is_verb_progressive_form(word(R"({"verb": {"verb_form": "PROGRESSIVE"}})")));
  EXPECT_TRUE(token_kind::is_preposition(word(R"({"preposition": true})")));
  // A word token without a record must answer false, not fail, and so must a token that is not a
  // word.
  EXPECT_FALSE(token_kind::is_noun(TokenKind::word()));
  EXPECT_FALSE(token_kind::is_noun(TokenKind::punct(Punctuation::of(PunctKind::Period))));
  EXPECT_TRUE(token_kind::is_proper_noun(word(R"({"noun": {"is_proper": true}})")));
}

// The test holds only for a common noun in first place with nothing in second place. A proper
// noun, a record in second place or a missing first record each make it false, and null is a valid
// argument in both places.
TEST(TokenPredicates, CompoundNounTest) {
  DictWordMetadata common = read(R"({"noun": {}})");
  DictWordMetadata proper = read(R"({"noun": {"is_proper": true}})");
  EXPECT_TRUE(closed_compound_noun_test(&common, nullptr));
  EXPECT_FALSE(closed_compound_noun_test(&proper, nullptr));
  EXPECT_FALSE(closed_compound_noun_test(&common, &common));
  EXPECT_FALSE(closed_compound_noun_test(nullptr, nullptr));
}

TEST(Dialects, DisplayNames) {
  EXPECT_EQ(dialect_display_name(Dialect::Australian), "Australian");
  EXPECT_EQ(dialect_flag(Dialect::Indian), dialect_flags::INDIAN);
}

}  // namespace
}  // namespace corvel
