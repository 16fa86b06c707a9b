/*
 * Expands dictionary entries written as word/flags through the embedded annotation list and
 * compares the resulting words with expected records. Each call of expand_all puts its lines into
 * one fresh table, in order, so entries of a call can meet and merge while separate calls stay
 * independent. Expected records are written as JSON, plus the word they derive from, and are
 * compared whole. The last part checks how dialect marks combine, first through the expansion and
 * then through MutableDictionary directly.
 */
#include <gtest/gtest.h>

#include <map>

#include "corvel/core/spell/embedded_data.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/core/spell/rune/attribute_list.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/spell/word_metadata_json.h"
#include "test_util.h"

namespace corvel {
namespace {

// Parsed on the first call and then shared by the tests, which is possible because expand is
// called on a const list and writes to the table it is given.
const AttributeList& curated_attributes() {
  static const AttributeList list = [] {
    auto r = AttributeList::parse(embedded::annotations);
    EXPECT_TRUE(r) << r.error();
    return std::move(r).value();
  }();
  return list;
}

// word -> record for every word the listed entries expand to.
std::map<std::string, DictWordMetadata> expand_all(const std::vector<std::string>& lines) {
  // One table serves all the lines, so their order matters: a later line finds what earlier ones
  // listed or derived.
  WordTable table;
  for (const auto& line : lines) {
    // The first slash splits the line: "walk/~Vb" gives "walk" and "~Vb". Without a slash, find
    // returns npos, substr keeps the whole line as the word and the flags are empty.
    std::string word = line.substr(0, line.find('/'));
    std::string flags = line.find('/') == std::string::npos ? "" : line.substr(line.find('/') + 1);
    curated_attributes().expand(chars_from_str(word), chars_from_str(flags), table);
  }
  std::map<std::string, DictWordMetadata> out;
  for (const WordEntry& entry : table.entries()) {
    // Looking an entry up by its hash and spelling must lead back to the very same object, so the
    // loop variable has to stay a reference. This also catches two entries of one spelling, which
    // the map below would silently fold into one: the single address found cannot equal both.
    EXPECT_EQ(table.find_exact(word_hash(entry.spelling.content()), entry.spelling.content()), &entry);
    out[chars_to_string(entry.spelling.content())] = entry.metadata;
  }
  return out;
}

// The link to the base is not part of the JSON; it is set as the hash of the base's spelling. With
// nullptr the record stays as read.
DictWordMetadata record(const std::string& json, const char* derived_from = nullptr) {
  auto r = read_word_metadata_json(json);
  EXPECT_TRUE(r) << json << ": " << (r ? "" : r.error());
  DictWordMetadata m = r ? r.value() : DictWordMetadata{};
  if (derived_from != nullptr) m.derived_from = WordId{word_hash_str(derived_from)};
  return m;
}

// A null derived_from marks a word that stands in the list itself rather than one made from
// another.
struct Expected {
  const char* word;
  const char* record;
  const char* derived_from;
};

// The sizes are compared as well as the words, so an unexpected extra word fails even when all the
// wanted ones are right.
void expect_words(const std::map<std::string, DictWordMetadata>& got, const std::vector<Expected>& want) {
  EXPECT_EQ(got.size(), want.size());
  for (const auto& w : want) {
    auto it = got.find(w.word);
    // Needed before the iterator is used. ASSERT leaves this helper only; the calling test goes on
    // with its next statement.
    ASSERT_NE(it, got.end()) << w.word;
    EXPECT_EQ(it->second, record(w.record, w.derived_from)) << w.word;
  }
}

// Four words come from one line. "twentieth" is expected with an empty record, without even
// orth_info, but still with its link to "twenty".
TEST(AttributeExpansion, FixtureWords) {
  expect_words(expand_all({"twenty/~NSgH"}),
               {{"twenty", R"({"common": true, "noun": {}, "orth_info": "LOWERCASE"})", nullptr},
                {"twenties", R"({"noun": {"is_plural": true}, "orth_info": "LOWERCASE"})", "twenty"},
                {"twenty's", R"({"noun": {"is_possessive": true}, "orth_info": "LOWERCASE | APOSTROPHE"})", "twenty"},
                {"twentieth", "{}", "twenty"}});

  // "walks" carries both a plural noun and a third-person verb because the base is marked as both.
  // "walkers" links to "walk", not to "walker", so it is made directly from the listed word.
  expect_words(
      expand_all({"walk/~Vbd>GSNgZ"}),
      {{"walk", R"({"common": true, "noun": {}, "verb": {"verb_form": "LEMMA"}, "orth_info": "LOWERCASE"})", nullptr},
       {"walked", R"({"adjective": {"degree": "Positive"}, "verb": {"verb_form": "PAST"}, "orth_info": "LOWERCASE"})",
        "walk"},
       {"walking",
        R"({"verb": {"verb_form": "PROGRESSIVE"}, "noun": {"is_mass": true}, "adjective": {}, "orth_info": "LOWERCASE"})",
        "walk"},
       {"walks",
        R"({"noun": {"is_plural": true}, "verb": {"verb_form": "THIRD_PERSON_SINGULAR"}, "orth_info": "LOWERCASE"})",
        "walk"},
       {"walker", R"({"noun": {}, "orth_info": "LOWERCASE"})", "walk"},
       {"walk's", R"({"noun": {"is_possessive": true}, "orth_info": "LOWERCASE | APOSTROPHE"})", "walk"},
       {"walkers", R"({"orth_info": "LOWERCASE"})", "walk"}});

  // The prefixed word gets suffixed forms of its own, so four words become eight. Links go one
  // step back: "unhappiest" points to "unhappy", which points to "happy". "unhappy" repeats the
  // record of its base, common mark included, while "happiness" takes over none of it.
  expect_words(
      expand_all({"happy/~J^>pNVU"}),
      {{"happy", R"({"common": true, "adjective": {}, "noun": {}, "verb": {}, "orth_info": "LOWERCASE"})", nullptr},
       {"happiest", R"({"adjective": {"degree": "Superlative"}})", "happy"},
       {"happier", R"({"adjective": {"degree": "Comparative"}, "noun": {}, "orth_info": "LOWERCASE"})", "happy"},
       {"happiness", R"({"orth_info": "LOWERCASE"})", "happy"},
       {"unhappy", R"({"common": true, "adjective": {}, "noun": {}, "verb": {}, "orth_info": "LOWERCASE"})", "happy"},
       {"unhappiest", R"({"adjective": {"degree": "Superlative"}})", "unhappy"},
       {"unhappier", R"({"adjective": {"degree": "Comparative"}, "noun": {}, "orth_info": "LOWERCASE"})", "unhappy"},
       {"unhappiness", R"({"orth_info": "LOWERCASE"})", "unhappy"}});
}

TEST(AttributeExpansion, EntriesThatMeet) {
  // Polish and polish share one identity but stay two entries, each with
  // the record of its own listing; so do their derived words.
  auto words = expand_all({"Polish/JNg", "polish/~NVbSd"});
  // Indexing a map inserts an empty record for a missing word, which then fails the comparison
  // instead of crashing.
  EXPECT_EQ(words["Polish"], record(R"({"noun": {}, "adjective": {}, "orth_info": "TITLECASE"})"));
  EXPECT_EQ(words["polish"], record(R"({"common": true, "noun": {}, "verb": {"verb_form": "LEMMA"},
                                        "orth_info": "LOWERCASE"})"));
  // Title case follows the base. Only the capitalized entry has the g flag, so this possessive can
  // come from that one alone.
  EXPECT_EQ(words["Polish's"], record(R"({"noun": {"is_possessive": true}, "orth_info": "TITLECASE | APOSTROPHE"})",
                                      "Polish"));
  EXPECT_EQ(words["polished"], record(R"({"adjective": {"degree": "Positive"}, "verb": {"verb_form": "PAST"},
                                          "orth_info": "LOWERCASE"})",
                                      "polish"));
  // The same spelling listed twice is one entry: the later listing wins
  // conflicts and the earlier one fills its gaps.
  auto twice = expand_all({"walk/N", "walk/~Vb"});
  // Checked before the first indexing, which would add a missing key and change the size.
  EXPECT_EQ(twice.size(), 1u);
  // The noun comes from the first listing, the common mark and the lemma form from the second.
  EXPECT_EQ(twice["walk"], record(R"({"common": true, "noun": {}, "verb": {"verb_form": "LEMMA"},
                                      "orth_info": "LOWERCASE"})"));

  // The proper-noun and dialect marks travel to suffixed words; others do not.
  auto paris = expand_all({"Paris/NOg", "colour/~NS!"});
  EXPECT_EQ(paris["Paris's"], record(R"({"noun": {"is_proper": true, "is_possessive": true},
                                         "orth_info": "TITLECASE | APOSTROPHE"})", "Paris"));
  // The base is also marked common, and that mark is absent here, while the British one is kept.
  EXPECT_EQ(paris["colours"], record(R"({"noun": {"is_plural": true}, "dialects": "BRITISH",
                                         "orth_info": "LOWERCASE"})", "colour"));

  // A listed word keeps the link an earlier derivation gave it.
  auto later = expand_all({"walk/VS", "walks/N"});
  // The first line derives "walks" from "walk"; listing it afterwards adds the noun data without
  // clearing the link.
  EXPECT_EQ(later["walks"].derived_from, WordId{word_hash_str("walk")});
  EXPECT_TRUE(later["walks"].noun);
}

TEST(AttributeExpansion, EdgeCases) {
  expect_words(expand_all({"xyz"}), {{"xyz", R"({"orth_info": "LOWERCASE"})", nullptr}});
  // Unknown flags (a space, a comma) change nothing.
  expect_words(expand_all({"xyz/ ,"}), {{"xyz", R"({"orth_info": "LOWERCASE"})", nullptr}});
  // A one-letter word is shorter than the two-position condition of -ness.
  expect_words(expand_all({"y/p"}), {{"y", R"({"orth_info": "LOWERCASE"})", nullptr}});

  // The same S flag gives different data by base: "run" is a verb only, so "runs" gets no plural
  // noun, while "books" gets both.
  auto verb_only = expand_all({"run/VS", "book/NVS"});
  EXPECT_EQ(verb_only["runs"], record(R"({"verb": {"verb_form": "THIRD_PERSON_SINGULAR"}, "orth_info": "LOWERCASE"})",
                                      "run"));
  EXPECT_EQ(verb_only["books"], record(R"({"noun": {"is_plural": true},
                                          "verb": {"verb_form": "THIRD_PERSON_SINGULAR"}, "orth_info": "LOWERCASE"})",
                                       "book"));
  // The suffixed word is made in either case, but the adjective data appears only when the base is
  // a verb: "fix" is listed as a noun here, "drink" as a verb.
  auto able = expand_all({"fix/NB", "drink/VB"});
  EXPECT_EQ(able["fixable"], record(R"({"orth_info": "LOWERCASE"})", "fix"));
  EXPECT_EQ(able["drinkable"], record(R"({"adjective": {"degree": "Positive"}, "orth_info": "LOWERCASE"})", "drink"));

  // Two bases with one identity give two possessives, each derived from
  // its own base.
  auto possessive = expand_all({"Nice/NOg", "nice/Jg"});
  // The proper-noun mark reaches this possessive only; the lower-case one below must stay free of
  // it although the two bases share an identity.
  EXPECT_EQ(possessive["Nice's"], record(R"({"noun": {"is_proper": true, "is_possessive": true},
                                             "orth_info": "TITLECASE | APOSTROPHE"})", "Nice"));
  EXPECT_EQ(possessive["nice's"], record(R"({"noun": {"is_possessive": true}, "orth_info": "LOWERCASE | APOSTROPHE"})",
                                         "nice"));
}


// Entries of one spelling meet: one with no dialect mark is valid in every
// dialect, so the merged word is too; marked entries give their union.
struct DialectMerge {
  // The order of the lines is part of the case, as several cases repeat the same entries reversed.
  std::vector<std::string> lines;
  const char* word;
  DialectFlags dialects;
};

class AttributeDialectMerge : public ::testing::TestWithParam<DialectMerge> {};

TEST_P(AttributeDialectMerge, GivesTheUnion) {
  const DialectMerge& c = GetParam();
  auto words = expand_all(c.lines);
  // Must come before the indexing below: a missing word would be inserted with no dialect mark and
  // could pass as valid in every dialect.
  ASSERT_TRUE(words.count(c.word)) << c.word;
  EXPECT_EQ(words[c.word].dialects.bits, c.dialects.bits) << c.word;
}

// No mark at all stands for every dialect, so merging cannot be a plain OR of the bits: unmarked
// with British has to stay unmarked, not become British.
constexpr DialectFlags kEvery{};

// For example, "programme/N>!" derives a British "programmer"; the unmarked listing
// "programmer/NS" then lifts the restriction, and "programmers", derived from that listing, is
// unrestricted too.
INSTANTIATE_TEST_SUITE_P(
    Merges, AttributeDialectMerge,
    ::testing::Values(
        DialectMerge{{"matter/N", "matter/N!"}, "matter", kEvery},
        DialectMerge{{"matter/N!", "matter/N"}, "matter", kEvery},
        DialectMerge{{"matter/N", "matter/N<"}, "matter", kEvery},
        DialectMerge{{"colour/N!", "colour/N<"}, "colour", dialect_flags::BRITISH | dialect_flags::AMERICAN},
        DialectMerge{{"colour/N!", "colour/N!"}, "colour", dialect_flags::BRITISH},
        // A British word's derived form meets a word listed with no mark,
        // in either order; the listed word's own derived forms keep theirs.
        DialectMerge{{"programme/N>!", "programmer/NS"}, "programmer", kEvery},
        DialectMerge{{"programmer/NS", "programme/N>!"}, "programmer", kEvery},
        DialectMerge{{"programme/N>!", "programmer/NS"}, "programmers", kEvery},
        DialectMerge{{"programme/N>!"}, "programmer", dialect_flags::BRITISH},
        DialectMerge{{"programme/N>!", "programmer/NS<"}, "programmer", dialect_flags::BRITISH | dialect_flags::AMERICAN},
        // Two derived forms, from a British and from an unmarked base.
        DialectMerge{{"programme/N>!", "programm/N>"}, "programmer", kEvery},
        DialectMerge{{"programme/N>!", "programm/N><"}, "programmer", dialect_flags::BRITISH | dialect_flags::AMERICAN}),
    [](const ::testing::TestParamInfo<DialectMerge>& info) {
      // The lines and the word are joined into one text for the case name. The index goes along
      // because test names within a suite must be unique.
      std::string text;
      for (const auto& l : info.param.lines) text += l + " ";
      return testing::case_name(info.index, text + info.param.word);
    });

// The same rule through add_word, without any flags: "matter" and "towards" add the unmarked and
// the British record in opposite orders and both end unmarked, while "colour" ends with the two
// marks together.
TEST(DictionaryDialectMerge, AddedWordKeepsEveryDialect) {
  DictWordMetadata british;
  british.dialects = dialect_flags::BRITISH;
  DictWordMetadata american;
  american.dialects = dialect_flags::AMERICAN;
  MutableDictionary dict;
  dict.add_word("matter", DictWordMetadata{});
  dict.add_word("matter", british);
  dict.add_word("colour", british);
  dict.add_word("colour", american);
  dict.add_word("towards", british);
  dict.add_word("towards", DictWordMetadata{});
  EXPECT_TRUE(dict.word_metadata(chars_from_str("matter"))->dialects.empty());
  EXPECT_TRUE(dict.word_metadata(chars_from_str("towards"))->dialects.empty());
  EXPECT_EQ(dict.word_metadata(chars_from_str("colour"))->dialects, dialect_flags::BRITISH | dialect_flags::AMERICAN);
}

}  // namespace
}  // namespace corvel
