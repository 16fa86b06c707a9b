// The verb and auxiliary phrase rules through the lint group, on
// hand-tagged documents: exact spans, kinds, priorities, messages and
// suggestions, and what each leaves alone.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/verb_phrases.h"
#include "lint_rows.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

// Pronouns that are subject only and those that are also object have separate records, and rows
// differ along that line: "He THOUGH that" is linted while "You though that it was late" is not.
constexpr const char* kSubject = R"({"pronoun": {"is_subject": true}})";
constexpr const char* kSubjectObject = R"({"pronoun": {"is_subject": true, "is_object": true}})";
constexpr const char* kNoun = R"({"noun": {}})";
constexpr const char* kLemmaVerb = R"({"verb": {"verb_form": "LEMMA"}})";
constexpr const char* kNounLemmaVerb = R"({"noun": {}, "verb": {"verb_form": "LEMMA"}})";
constexpr const char* kParticiple = R"({"verb": {"verb_form": "PAST_PARTICIPLE"}})";
constexpr const char* kAdjective = R"({"adjective": {}})";

// What the rows assume the dictionary and the tagger say of their words.
const std::vector<std::pair<std::string, std::string>> kMetadata = {
    {"I", kSubject}, {"we", kSubject}, {"they", kSubject}, {"They", kSubject}, {"he", kSubject},
    {"He", kSubject}, {"she", kSubject}, {"YOU", kSubject},
    {"you", kSubjectObject}, {"You", kSubjectObject}, {"it", kSubjectObject}, {"It", kSubjectObject},
    {"worry", kNounLemmaVerb}, {"WORRY", kNounLemmaVerb}, {"free", kAdjective}, {"warts", kNoun},
    {"about", R"({"preposition": true})"},
    {"mistake", kNoun}, {"mistakes", kNoun}, {"matter", kNounLemmaVerb}, {"again", R"({"adverb": {}})"},
    {"thinking", R"({"verb": {"verb_form": "PROGRESSIVE"}})"},
    {"been", kParticiple}, {"day", kNoun}, {"there", R"({"adverb": {}})"},
    {"the", R"({"determiner": {}})"}, {"old", kAdjective}, {"man", kNoun},
    {"known", kParticiple}, {"gone", kParticiple}, {"know", kLemmaVerb},
    {"see", kLemmaVerb}, {"sky", kNoun},
    {"though", R"({"adverb": {}, "conjunction": {}})"}, {"that", R"({"determiner": {}, "pronoun": {}})"},
    {"was", R"({"verb": {}})"}, {"late", kAdjective},
    {"ready", kAdjective}, {"READY", kAdjective}, {"soon", R"({"adverb": {}})"},
    {"likely", R"({"adjective": {}, "adverb": {}})"}, {"rain", kNounLemmaVerb},
    {"kind", R"({"adjective": {}, "noun": {}})"}, {"of", R"({"preposition": true})"},
    {"steel", kNoun}, {"at", R"({"noun": {}, "preposition": true})"}, {"once", R"({"adverb": {}})"},
    {"open", R"({"adjective": {}, "verb": {"verb_form": "LEMMA"}})"},
    {"own", R"({"adjective": {}, "determiner": {}})"},
};

using testing::expect_lints;
using testing::Expected;
using testing::insert;
using testing::replace;
using testing::Row;

Expected worried(std::size_t s, std::size_t e, const char* text) {
  return {s, e, LintKind::Usage, 127, "Use 'worried' instead of 'worry'.", {replace(text)}};
}
// The replacement keeps the form and the capitals of the flagged verb, so it varies by row: "did"
// becomes "made", "Doing" "Making", "does" "makes" and "DO" "MAKE".
Expected make(std::size_t s, std::size_t e, const char* text) {
  return {s, e, LintKind::Usage, 127, "In English we `make` mistakes, not `do` them", {replace(text)}};
}
Expected ever(std::size_t s, std::size_t e, const char* text) {
  return {s, e, LintKind::Typo, 127, "Is this `every` a typo that should be `ever`?", {replace(text)}};
}
// The span is the auxiliary part without its subject or participle. In "if the old man would've
// gone" the contraction alone is 15 to 23, and "had" takes its place.
Expected had(std::size_t s, std::size_t e, const char* text) {
  return {s, e, LintKind::Nonstandard, 127,
          "If this is counterfactual or hypothetical, use `had` after `if` rather than `would have` or `had have`.",
          {replace(text)}};
}
Expected at(std::size_t s, std::size_t e, const char* text) {
  return {s, e, LintKind::Usage, 127, "This phrase uses `to` rather than `at`", {replace(text)}};
}
Expected thought(std::size_t s, std::size_t e, const char* text) {
  return {s, e, LintKind::Typo, 127, "Is this a typo for `thought`?", {replace(text)}};
}
// This helper inserts where the others replace: the span marks the modal, and the space leads
// because the word goes in after it, so "will" at 3 to 7 in "It will ready soon" gives "It will be
// ready soon". The text stays in lower case even after "WON'T".
Expected be(std::size_t s, std::size_t e) {
  return {s, e, LintKind::Miscellaneous, 127,
          "You may be missing the word `be` between this modal verb and adjective.", {insert(" be")}};
}

// These names have to match the ones registered in group_with_only. A rule added there but not
// here would be left out of the empty-text test.
const char* const kRules[] = {"BeWorried",   "DoMistake",     "EverEvery",       "IfWouldve",
                              "TakeALookTo", "ThoughThought", "ModalBeAdjective"};

// A group holding the seven rules, only `rule` on.
LintGroup group_with_only(const std::string& rule) {
  LintGroup group = LintGroup::new_empty();
  group.insert_expr_linter("BeWorried", std::make_unique<BeWorried>());
  group.insert_expr_linter("DoMistake", std::make_unique<DoMistake>());
  group.insert_expr_linter("EverEvery", std::make_unique<EverEvery>());
  group.insert_expr_linter("IfWouldve", std::make_unique<IfWouldve>());
  group.insert_expr_linter("TakeALookTo", std::make_unique<TakeALookTo>());
  group.insert_expr_linter("ThoughThought", std::make_unique<ThoughThought>());
  group.insert_expr_linter("ModalBeAdjective", std::make_unique<ModalBeAdjective>());
  // The order matters: the rules are switched off first and the wanted one then on. The other way
  // round, set_all would switch it off again. With the other six off, a lint from this group can
  // only come from the named rule.
  LintGroupSettings::set_all(group, RuleState::Off);
  group.settings.set_rule(rule, true);
  return group;
}

class VerbPhraseRules : public ::testing::TestWithParam<Row> {};

TEST_P(VerbPhraseRules, LintsThroughTheGroup) {
  const Row& row = GetParam();
  const testing::TaggedDocument tagged(row.text, kMetadata);
  LintGroup group = group_with_only(row.rule);
  expect_lints(group.lint(tagged.doc), row.lints, tagged.doc);
}

// Rows with an empty list mark the limits of a rule: the group must stay silent on them. They
// often differ by little from a linted row: "take a look to it" is flagged and "have a look to it"
// is not, though "have a look to the sky" is; "It will ready soon" is flagged and "It will ready
// steel" is not, "soon" being recorded as an adverb and "steel" as a noun.
const std::vector<Row> kRows = {
    // BeWorried.
    {"BeWorried", "I am worry about it.", {worried(5, 10, "worried")}},
    {"BeWorried", "I AM WORRY", {worried(5, 10, "WORRIED")}},
    {"BeWorried", "They were worry", {worried(10, 15, "worried")}},
    {"BeWorried", "I’m worry about it", {worried(4, 9, "worried")}},
    {"BeWorried", "It is worry", {}},
    {"BeWorried", "we are worry-free", {}},
    {"BeWorried", "they are worry free", {}},
    {"BeWorried", "they are worry warts", {}},
    {"BeWorried", "they are worried", {}},
    // DoMistake.
    {"DoMistake", "I did a mistake.", {make(2, 5, "made")}},
    {"DoMistake", "Doing these kinds of mistakes", {make(0, 5, "Making")}},
    {"DoMistake", "He does a lot of mistakes again", {make(3, 7, "makes")}},
    {"DoMistake", "they DO the mistake", {make(5, 7, "MAKE")}},
    {"DoMistake", "I have done those kinds of mistakes", {make(7, 11, "made")}},
    {"DoMistake", "I did a mistake thinking it was late", {make(2, 5, "made")}},
    {"DoMistake", "I do mistakes", {}},
    {"DoMistake", "Did these mistakes matter", {}},
    // EverEvery.
    {"EverEvery", "Have you every been there?", {ever(9, 14, "ever")}},
    {"EverEvery", "HAVE YOU EVERY", {ever(9, 14, "EVER")}},
    {"EverEvery", "Couldnt you every", {ever(12, 17, "ever")}},
    {"EverEvery", "Didn’t he every", {ever(10, 15, "ever")}},
    {"EverEvery", "Is it every day", {}},
    {"EverEvery", "does it every", {}},
    {"EverEvery", "Have you ever been there?", {}},
    // IfWouldve.
    {"IfWouldve", "If I would have known", {had(5, 15, "had")}},
    {"IfWouldve", "if the old man would've gone", {had(15, 23, "had")}},
    {"IfWouldve", "If I would of known", {had(5, 13, "had")}},
    {"IfWouldve", "If I had have known", {had(5, 13, "had")}},
    {"IfWouldve", "IF I WOULD HAVE known", {had(5, 15, "HAD")}},
    {"IfWouldve", "if I would have know", {}},
    {"IfWouldve", "if I would have", {}},
    {"IfWouldve", "If I had known", {}},
    // TakeALookTo.
    {"TakeALookTo", "take a look to it", {at(12, 14, "at")}},
    {"TakeALookTo", "Took a look TO the sky", {at(12, 14, "AT")}},
    {"TakeALookTo", "have a look to the sky", {at(12, 14, "at")}},
    {"TakeALookTo", "have a look to it", {}},
    {"TakeALookTo", "take a look to see", {}},
    {"TakeALookTo", "take a look at it", {}},
    // ThoughThought.
    {"ThoughThought", "I though that it was late", {thought(2, 8, "thought")}},
    {"ThoughThought", "I though you were late", {thought(2, 8, "thought")}},
    {"ThoughThought", "He THOUGH that", {thought(3, 9, "THOUGHT")}},
    {"ThoughThought", "You though that it was late", {}},
    {"ThoughThought", "I though it was late", {thought(2, 8, "thought")}},
    // ModalBeAdjective.
    {"ModalBeAdjective", "It will ready soon", {be(3, 7)}},
    {"ModalBeAdjective", "It WON'T READY", {be(3, 8)}},
    {"ModalBeAdjective", "We must ready at once", {be(3, 7)}},
    {"ModalBeAdjective", "It will likely rain", {}},
    {"ModalBeAdjective", "You could kind of see", {}},
    {"ModalBeAdjective", "It will ready steel", {}},
    {"ModalBeAdjective", "It can open", {}},
    {"ModalBeAdjective", "We will own", {}},
    {"ModalBeAdjective", "It will be ready", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, VerbPhraseRules, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           // GoogleTest needs distinct names within the suite, so the index is
                           // passed along with the text, and the leading rule name lets
                           // --gtest_filter pick one rule, as in *IfWouldve_*.
                           return std::string(info.param.rule) + "_" + testing::case_name(info.index, info.param.text);
                         });

// Plain tests can share the name VerbPhraseRules with the fixture above, since GoogleTest
// registers the parameterized ones under Table/VerbPhraseRules.
TEST(VerbPhraseRules, NothingOnEmptyBlankPunctuationOrCutOffText) {
  for (const char* rule : kRules) {
    // Each of the seven rules meets each of the twelve texts, 84 runs in all. The last five texts
    // break off inside a phrase that some rule looks for, so a rule that needs further tokens has
    // to give up at the end.
    for (const char* text : {"", " ", "   ", "\n", ".", "-", "?", "if I would have", "I am", "take a look",
                             "Have you", "It will"}) {
      SCOPED_TRACE(std::string(rule) + " on «" + text + "»");
      const testing::TaggedDocument tagged(text, kMetadata);
      LintGroup group = group_with_only(rule);
      EXPECT_TRUE(group.lint(tagged.doc).empty());
    }
  }
}

TEST(VerbPhraseRules, WithoutAContextEveryOtherwiseAllowedMatchIsLinted) {
  // Called without context, the rules that look past the match cannot see
  // what would clear it, so they lint.
  struct Case {
    std::string text;
    std::unique_ptr<ExprLinter> rule;
  };
  std::vector<Case> cases;
  // A Case owns its rule through a unique_ptr and so cannot be copied; a braced list for the
  // vector would have to copy it, so the cases are pushed one at a time.
  cases.push_back({"we are worry-free", std::make_unique<BeWorried>()});
  cases.push_back({"Did these mistakes matter", std::make_unique<DoMistake>()});
  cases.push_back({"take a look to see", std::make_unique<TakeALookTo>()});
  cases.push_back({"You could kind of see", std::make_unique<ModalBeAdjective>()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const testing::TaggedDocument tagged(c.text, kMetadata);
    // Rule, document and scope are the same in both calls, so one lint against none is the effect
    // of the context alone: in "we are worry-free" it is the "-free" behind "worry" that clears
    // the match.
    EXPECT_EQ(run_expr_linter(*c.rule, tagged.doc, ExprScope::Clause, MatchContextUse::None).size(), 1u);
    EXPECT_TRUE(run_expr_linter(*c.rule, tagged.doc, ExprScope::Clause, MatchContextUse::Run).empty());
  }
}

TEST(VerbPhraseRules, Descriptions) {
  const std::map<std::string, std::string> expected = {
      {"BeWorried", "Detects incorrect use of 'be worry' instead of `be worried`."},
      {"DoMistake", "Corrects `do a mistake` to `make a mistake`."},
      {"EverEvery", "Tries to correct typos of `every` instead of `ever`."},
      {"IfWouldve", "Corrects `if I would've done` etc. to `if I had done` etc."},
      {"TakeALookTo", "Corrects `take a look to`/`have a look to` to correctly use `at`."},
      {"ThoughThought", "Corrects `though` when it's a typo for `thought`."},
      {"ModalBeAdjective", "Looks for `be` missing between a modal verb and adjective."},
  };
  LintGroup group = group_with_only("BeWorried");
  // Rules that are off stay in expr_linters, so one group serves for all seven descriptions,
  // whichever rule it was built to switch on.
  for (const auto& [name, description] : expected) EXPECT_EQ(group.expr_linters.at(name)->description(), description);
}

}  // namespace
}  // namespace corvel
