// The spacing, repetition, sentence-length, list-comma, "adjective of a"
// and discourse-marker rules through the lint group, on hand-tagged
// documents: exact spans, kinds, priorities, messages and suggestions.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "corvel/core/linting/adjective_of_a.h"
#include "corvel/core/linting/discourse_markers.h"
#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/long_sentences.h"
#include "corvel/core/linting/no_french_spaces.h"
#include "corvel/core/linting/no_oxford_comma.h"
#include "corvel/core/linting/oxford_comma.h"
#include "corvel/core/linting/repeated_words.h"
#include "corvel/core/linting/spaces.h"
#include "lint_rows.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

constexpr const char* kNoun = R"({"noun": {}})";
constexpr const char* kNounVerb = R"({"noun": {}, "verb": {}})";
constexpr const char* kAdjective = R"({"adjective": {}})";
constexpr const char* kConjunction = R"({"conjunction": {}, "pos_tag": "CCONJ"})";

// What the rows assume the dictionary and the tagger say of their words.
const std::vector<std::pair<std::string, std::string>> kMetadata = {
    {"apples", kNoun}, {"pears", kNoun}, {"plums", kNoun}, {"figs", kNoun}, {"cat", kNoun},
    {"deal", kNoun}, {"trip", kNoun}, {"answer", kNoun}, {"fuss", kNoun}, {"day", kNoun}, {"Rome", kNoun},
    {"and", kConjunction}, {"or", kConjunction}, {"nor", kConjunction}, {"AND", kConjunction},
    {"the", R"({"determiner": {}})"}, {"We", R"({"pronoun": {}})"}, {"we", R"({"pronoun": {}})"},
    {"bought", R"({"verb": {}})"}, {"grow", R"({"verb": {}})"},
    {"In", R"({"preposition": true})"}, {"spring", kNounVerb}, {"run", kNounVerb},
    {"big", kAdjective}, {"vague", kAdjective}, {"short", kAdjective}, {"bigger", kAdjective},
    {"biggest", kAdjective}, {"much", kAdjective}, {"red", kAdjective}, {"charming", kAdjective},
    {"amazing", R"({"adjective": {}, "noun": {}})"},
    {"very", R"({"adverb": {}, "adjective": {}})"}, {"this", R"({"pronoun": {}, "adjective": {}})"},
    {"quickly", R"({"adverb": {}, "pos_tag": "ADV"})"}, {"tall", R"({"adjective": {}, "pos_tag": "ADJ"})"},
    {"into", R"({"preposition": true, "pos_tag": "ADP"})"}, {"yet", kConjunction},
    {"candidates", R"({"noun": {}, "orth_info": "LOWERCASE"})"},
    {"Davis", R"({"noun": {"is_proper": true}, "orth_info": "TITLECASE"})"},
    {"Bush", R"({"noun": {"is_proper": true}, "orth_info": "TITLECASE"})"},
    {"Kennedy", R"({"noun": {"is_proper": true}, "orth_info": "TITLECASE"})"},
    {"Health", R"({"noun": {}, "orth_info": "LOWERCASE"})"},
    {"Education", R"({"noun": {}, "orth_info": "LOWERCASE"})"},
    {"Welfare", R"({"noun": {"is_proper": true}, "orth_info": "TITLECASE"})"},
    {"man", kNoun}, {"machinist", kNoun}, {"toolmaker", kNoun}, {"a", R"({"determiner": {}})"},
};

using testing::Edit;
using testing::Expected;
using testing::Row;
using testing::kRemove;
using testing::insert;
using testing::replace;

const std::string kTwoSpaces = "There are 2 spaces where there should be only one.";
const std::string kEndSpace = "Unnecessary space at the end of the sentence.";
const std::string kFrench = "French spaces are generally not recommended.";
const std::string kRepeat = "Did you mean to repeat this word?";
const std::string kOxford = "An Oxford comma is necessary here.";
const std::string kNoOxford = "Remove the Oxford comma here.";
const std::string kOf = "The word `of` is not needed here.";
const std::string kMarker = "Discourse markers at the beginning of a sentence should be followed by a comma.";

Expected spaces(std::size_t s, std::size_t e, const std::string& message = kTwoSpaces) {
  return {s, e, LintKind::Formatting, 15, message, {replace(" ")}};
}
Expected end_space(std::size_t s, std::size_t e) { return {s, e, LintKind::Formatting, 63, kEndSpace, {kRemove}}; }
Expected french(std::size_t s, std::size_t e) { return {s, e, LintKind::Formatting, 15, kFrench, {replace(" ")}}; }
Expected repeat(std::size_t s, std::size_t e, const char* kept) {
  return {s, e, LintKind::Repetition, 127, kRepeat, {replace(kept)}};
}
Expected oxford(std::size_t s, std::size_t e) { return {s, e, LintKind::Style, 31, kOxford, {insert(",")}}; }
Expected no_oxford(std::size_t s, std::size_t e) { return {s, e, LintKind::Style, 31, kNoOxford, {kRemove}}; }
Expected of_a(std::size_t s, std::size_t e, std::vector<Edit> edits) {
  return {s, e, LintKind::Style, 63, kOf, std::move(edits)};
}
Expected marker(std::size_t s, std::size_t e) { return {s, e, LintKind::Punctuation, 31, kMarker, {insert(",")}}; }
Expected long_sentence(std::size_t s, std::size_t e, std::size_t words) {
  return {s, e, LintKind::Readability, 127, "This sentence is " + std::to_string(words) + " words long.", {}};
}

// `n` words "w", separated by single spaces.
std::string words(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i == 0 ? "w" : " w";
  return out;
}

// A group holding the eight rules, only `rule` on.
LintGroup group_with_only(const std::string& rule) {
  LintGroup group = LintGroup::new_empty();
  group.insert_linter("AdjectiveOfA", std::make_unique<AdjectiveOfA>());
  group.insert_linter("DiscourseMarkers", std::make_unique<DiscourseMarkers>());
  group.insert_linter("LongSentences", std::make_unique<LongSentences>());
  group.insert_linter("NoFrenchSpaces", std::make_unique<NoFrenchSpaces>());
  group.insert_linter("NoOxfordComma", std::make_unique<NoOxfordComma>());
  group.insert_linter("OxfordComma", std::make_unique<OxfordComma>());
  group.insert_linter("RepeatedWords", std::make_unique<RepeatedWords>());
  group.insert_linter("Spaces", std::make_unique<Spaces>());
  LintGroupSettings::set_all(group, RuleState::Off);
  group.settings.set_rule(rule, true);
  return group;
}

class DocumentRules : public ::testing::TestWithParam<Row> {};

TEST_P(DocumentRules, LintsThroughTheGroup) {
  const Row& row = GetParam();
  const testing::TaggedDocument tagged(row.text, kMetadata);
  LintGroup group = group_with_only(row.rule);
  testing::expect_lints(group.lint(tagged.doc), row.lints, tagged.doc);
}

const std::vector<Row> kRows = {
    // Spaces.
    {"Spaces", "Hello  world.", {spaces(5, 7)}},
    {"Spaces", "Hello\tworld.", {spaces(5, 6)}},  // a tab counts as two spaces
    {"Spaces", "Hello world .", {end_space(11, 12)}},
    {"Spaces", "Hello world  .", {spaces(11, 13), end_space(11, 13)}},
    {"Spaces", "Stop.  Wait.", {}},
    {"Spaces", "Stop. Wait.", {}},
    {"Spaces", "Stop.\tWait.", {}},
    {"Spaces", "(a) .", {}},
    {"Spaces", "Hello world \n\nNext one", {}},
    {"Spaces", "Hello world )", {end_space(11, 12)}},
    {"Spaces", "Hello world", {}},
    {"Spaces", "Hello world  ", {spaces(11, 13)}},
    {"Spaces", "Hello.  ", {}},
    {"Spaces", "Hello   world.", {{5, 8, LintKind::Formatting, 15,
                                   "There are 3 spaces where there should be only one.", {replace(" ")}}}},
    // NoFrenchSpaces.
    {"NoFrenchSpaces", "Stop.  Wait.", {french(5, 7)}},
    {"NoFrenchSpaces", "Stop. Wait.", {}},
    {"NoFrenchSpaces", "Stop.\tWait.", {}},
    {"NoFrenchSpaces", "  Hello.", {french(0, 2)}},
    // Spaces with no sentence after them are no gap between sentences.
    {"NoFrenchSpaces", "Hello.  ", {}},
    {"NoFrenchSpaces", "Hello.  \n\nWait.", {}},
    {"NoFrenchSpaces", "Hello.\n\n  Wait.", {french(8, 10)}},
    {"NoFrenchSpaces", "Stop.\n  Wait.", {}},  // a line break is not a space
    {"NoFrenchSpaces", "Hello  world.", {}},   // not at a sentence's start
    // RepeatedWords.
    {"RepeatedWords", "I saw the the cat.", {repeat(6, 13, "the")}},
    {"RepeatedWords", "The the cat", {repeat(0, 7, "The")}},
    {"RepeatedWords", "the the the", {repeat(0, 7, "the"), repeat(4, 11, "the")}},
    {"RepeatedWords", "the, the", {}},
    {"RepeatedWords", "the - the", {}},
    {"RepeatedWords", "well-known known", {}},
    {"RepeatedWords", "known known-well", {}},
    {"RepeatedWords", "the\nthe", {repeat(0, 7, "the")}},
    {"RepeatedWords", "the\n\nthe", {}},
    {"RepeatedWords", "we run run", {}},  // a noun and verb homograph
    {"RepeatedWords", "very very", {repeat(0, 9, "very")}},
    {"RepeatedWords", "this this", {repeat(0, 9, "this")}},
    {"RepeatedWords", "zorb zorb", {repeat(0, 9, "zorb")}},
    {"RepeatedWords", "École école", {repeat(0, 11, "École")}},
    // The first chars turn most pairs away before the whole words are
    // compared: ASCII ones by their small letters, any other one ("K",
    // the Kelvin sign, lower-cases to "k") never.
    {"RepeatedWords", "Zorb zorb", {repeat(0, 9, "Zorb")}},
    {"RepeatedWords", "zorb Zorb", {repeat(0, 9, "zorb")}},
    {"RepeatedWords", "zorb zorc", {}},
    {"RepeatedWords", "zorb sorb", {}},
    {"RepeatedWords", "Kg kg", {repeat(0, 5, "Kg")}},
    {"RepeatedWords", "kg Kg", {repeat(0, 5, "kg")}},
    // LongSentences.
    {"LongSentences", words(40) + ".", {}},
    {"LongSentences", words(41) + ".", {long_sentence(0, 82, 41)}},
    {"LongSentences", "  \"" + words(41) + ".", {long_sentence(3, 85, 41)}},
    {"LongSentences", words(40) + " 7 8 9, ; .", {}},
    {"LongSentences", words(41) + "\n\n" + words(2), {long_sentence(0, 83, 41)}},
    // OxfordComma.
    {"OxfordComma", "We bought apples, pears and plums.", {oxford(18, 23)}},
    {"OxfordComma", "We bought the apples, the pears or the plums.", {oxford(26, 31)}},
    {"OxfordComma", "We bought apples, pears, and plums.", {}},
    {"OxfordComma", "We bought apples and pears.", {}},
    {"OxfordComma", "We bought red apples, pears and plums.", {oxford(22, 27)}},
    {"OxfordComma", "We bought apples, pears, figs and plums.", {oxford(25, 29)}},
    {"OxfordComma", "We bought apples, pears AND plums.", {oxford(18, 23)}},
    // The pattern is tried only where an item and a comma open it: a
    // nominal right before its comma, or a determiner, white space of any
    // length and a nominal before it.
    {"OxfordComma", "We bought the  apples, the pears or the plums.", {oxford(27, 32)}},
    {"OxfordComma", "We bought the\napples, the pears or the plums.", {oxford(26, 31)}},
    {"OxfordComma", "We bought the \napples, the pears or the plums.", {oxford(27, 32)}},
    {"OxfordComma", "apples, pears and plums.", {oxford(8, 13)}},
    {"OxfordComma", "the apples, pears and plums.", {oxford(12, 17)}},
    // The pattern is tried only before the last comma with a conjunction
    // after it: a comma after the list, a list opening the sentence and a
    // second list after the first are all still found.
    {"OxfordComma", "We bought apples, pears and plums, I think.", {oxford(18, 23)}},
    {"OxfordComma", "Davis, Bush and Kennedy grow.", {oxford(7, 11)}},
    {"OxfordComma", "We bought apples, pears and plums, figs, cat or day.", {oxford(18, 23), oxford(41, 44)}},
    // The opening check: a preposition and then a homograph open a phrase;
    // only what follows its first comma is searched.
    {"OxfordComma", "In spring apples, pears and plums grow.", {}},
    {"OxfordComma", "Then spring apples, pears and plums grow.", {oxford(20, 25)}},
    {"OxfordComma", "In spring, apples, pears and plums grow.", {oxford(19, 24)}},
    {"OxfordComma", "In Rome apples, pears and plums grow.", {oxford(16, 21)}},
    // Running text that has the shape of a list and is none: a noun and the
    // names that say who it is, the words of a name, two nouns under one
    // determiner. Names alone are a list.
    {"OxfordComma", "We met both candidates, Davis and Bush, today.", {}},
    {"OxfordComma", "We met Davis, Bush and Kennedy.", {oxford(14, 18)}},
    {"OxfordComma", "We met the Secretary of Health, Education and Welfare.", {}},
    {"OxfordComma", "He was a man, a machinist and toolmaker.", {}},
    {"OxfordComma", "He was a man, a machinist and a toolmaker.", {oxford(16, 25)}},
    // NoOxfordComma.
    {"NoOxfordComma", "We bought apples, pears, and plums.", {no_oxford(23, 24)}},
    {"NoOxfordComma", "We bought apples, pears and plums.", {}},
    {"NoOxfordComma", "We bought apples and pears.", {}},
    {"NoOxfordComma", "We bought apples, pears, figs, and plums.", {no_oxford(29, 30)}},
    // Tried only before the first of the last two commas with a conjunction
    // after them: a comma after the list and a second list are still found.
    {"NoOxfordComma", "We bought apples, pears, and plums, I think.", {no_oxford(23, 24)}},
    {"NoOxfordComma", "We bought apples, pears, figs, and plums, cat, day, or fuss.",
     {no_oxford(29, 30), no_oxford(50, 51)}},
    // AdjectiveOfA.
    {"AdjectiveOfA", "It was too big of a deal.", {of_a(11, 19, {replace("big a")})}},
    {"AdjectiveOfA", "That is as vague of an answer as any.", {of_a(11, 22, {replace("vague an")})}},
    {"AdjectiveOfA", "It was too short of a trip.", {of_a(11, 21, {replace("short a")})}},
    {"AdjectiveOfA", "It was a short of a trip.", {}},
    {"AdjectiveOfA", "It was too much of a fuss.", {}},
    {"AdjectiveOfA", "It was too bigger of a deal.", {}},
    {"AdjectiveOfA", "It was too biggest of a deal.", {}},
    {"AdjectiveOfA", "It was too amazing of a day.", {}},
    {"AdjectiveOfA", "It was too charming of a day.", {of_a(11, 24, {replace("charming a")})}},
    {"AdjectiveOfA", "big  of a", {of_a(0, 9, {replace("big  a"), replace("big a")})}},
    {"AdjectiveOfA", "big of a", {of_a(0, 8, {replace("big a")})}},
    {"AdjectiveOfA", "big of the deal", {}},
    // "of", the article and the context word are compared lower-cased,
    // nothing longer or shorter taken.
    {"AdjectiveOfA", "It was too big OF A deal.", {of_a(11, 19, {replace("big A")})}},
    {"AdjectiveOfA", "It was too big oF An deal.", {of_a(11, 20, {replace("big An")})}},
    {"AdjectiveOfA", "It was TOO short of a trip.", {of_a(11, 21, {replace("short a")})}},
    {"AdjectiveOfA", "It was tool short of a trip.", {}},
    {"AdjectiveOfA", "It was to short of a trip.", {}},
    {"AdjectiveOfA", "It was too big ofs a deal.", {}},
    {"AdjectiveOfA", "It was too big o a deal.", {}},
    {"AdjectiveOfA", "It was too big of ann deal.", {}},
    {"AdjectiveOfA", "It was too big of n deal.", {}},
    // DiscourseMarkers.
    {"DiscourseMarkers", "However we left.", {marker(0, 7)}},
    {"DiscourseMarkers", "HOWEVER we left.", {marker(0, 7)}},
    {"DiscourseMarkers", "However, we left.", {}},
    {"DiscourseMarkers", "However.", {}},
    {"DiscourseMarkers", "However quickly we left.", {}},
    {"DiscourseMarkers", "However tall we stood.", {}},
    {"DiscourseMarkers", "However into the night.", {}},
    {"DiscourseMarkers", "However yet we left.", {}},
    {"DiscourseMarkers", "On the other hand we stayed.", {marker(0, 17)}},
    {"DiscourseMarkers", "For example we left.", {marker(0, 11)}},
    // A sentence is run only when its first word may open a marker (the
    // expression's start set): in any case, and the other words too.
    {"DiscourseMarkers", "ON THE OTHER HAND we stayed.", {marker(0, 17)}},
    {"DiscourseMarkers", "FOR EXAMPLE we left.", {marker(0, 11)}},
    {"DiscourseMarkers", "Thus we left.", {marker(0, 4)}},
    {"DiscourseMarkers", "We left. Hence we stayed.", {marker(9, 14)}},
    {"DiscourseMarkers", "Hencе we stayed.", {}},
    {"DiscourseMarkers", "We however left.", {}},
    {"DiscourseMarkers", "\"Indeed we left.", {marker(1, 7)}},
    // The comma goes straight after the marker, not after the white space
    // that follows it.
    {"DiscourseMarkers", "However \nwe left.", {marker(0, 7)}},
    // How sentences are cut: after each full stop, and at a paragraph
    // break; one run without a terminator is one sentence.
    {"DiscourseMarkers", "However we left. However we stayed.", {marker(0, 7), marker(17, 24)}},
    {"DiscourseMarkers", "However we left however we stayed", {marker(0, 7)}},
    {"DiscourseMarkers", "However we left\n\nHowever we stayed", {marker(0, 7), marker(17, 24)}},
};

INSTANTIATE_TEST_SUITE_P(Table, DocumentRules, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.rule) + "_" + testing::case_name(info.index, info.param.text);
                         });

const char* const kRules[] = {"AdjectiveOfA", "DiscourseMarkers", "LongSentences", "NoFrenchSpaces",
                              "NoOxfordComma", "OxfordComma", "RepeatedWords", "Spaces"};

TEST(DocumentRules, NothingToSayOnEmptyBlankOrPunctuationOnlyText) {
  for (const char* rule : kRules) {
    for (const char* text : {"", " ", "     ", "\t", "\n", "\n\n", ".", ",", "-", "\""}) {
      SCOPED_TRACE(std::string(rule) + " on «" + text + "»");
      const testing::TaggedDocument tagged(text, kMetadata);
      LintGroup group = group_with_only(rule);
      EXPECT_TRUE(group.lint(tagged.doc).empty());
    }
  }
}

TEST(DocumentRules, ASentenceGoesOnPastAHeadingStart) {
  // Only paragraph breaks and closing punctuation end a sentence: a
  // heading start inside a run leaves it one sentence, whose first word is
  // no marker.
  testing::TaggedDocument tagged("We left However we stayed.", kMetadata);
  auto& tokens = tagged.doc.tokens_mut();
  tokens.insert(tokens.begin() + 4, Token{Span(8, 8), TokenKind::of(TokenTag::HeadingStart)});
  LintGroup group = group_with_only("DiscourseMarkers");
  EXPECT_TRUE(group.lint(tagged.doc).empty());
}

TEST(DocumentRules, Descriptions) {
  const std::map<std::string, std::string> expected = {
      {"AdjectiveOfA", "This rule looks for sequences of words of the form `adjective of a`."},
      {"DiscourseMarkers", "Flags sentences that begin with a discourse marker but omit the required following comma."},
      {"LongSentences", "This rule looks for run-on sentences, which can make your work harder to grok."},
      {"NoFrenchSpaces", "Stops users from accidentally inserting French spaces."},
      {"NoOxfordComma",
       "The Oxford comma is one of the more controversial rules in common use today. Enabling this lint checks that "
       "there is no comma before `and`, `or` or `nor` when listing out more than two ideas."},
      {"OxfordComma",
       "The Oxford comma is one of the more controversial rules in common use today. Enabling this lint checks that "
       "there is a comma before `and`, `or`, or `nor` when listing out more than two ideas."},
      {"RepeatedWords", "This rule looks for repetitions of words that are not homographs."},
      {"Spaces", "Words should be separated by at most one space."},
  };
  LintGroup group = group_with_only("Spaces");
  for (const auto& [name, text] : expected) EXPECT_EQ(group.linters.at(name)->description(), text) << name;
}

}  // namespace
}  // namespace corvel
