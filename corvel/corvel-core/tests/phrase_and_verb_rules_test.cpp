// The fixed-phrase, confused-word and verb-form expression rules through
// the lint group, on hand-tagged documents: exact spans, kinds,
// priorities, messages and suggestions in order.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvel/core/expr/indexed_first_of.h"
#include "corvel/core/linting/a_while.h"
#include "corvel/core/linting/amounts_for.h"
#include "corvel/core/linting/back_in_the_day.h"
#include "corvel/core/linting/cant.h"
#include "corvel/core/linting/despite_of.h"
#include "corvel/core/linting/feel_fell.h"
#include "corvel/core/linting/for_noun.h"
#include "corvel/core/linting/i_am_agreement.h"
#include "corvel/core/linting/interested_in.h"
#include "corvel/core/linting/let_to_do.h"
#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/misspell.h"
#include "corvel/core/linting/modal_seem.h"
#include "corvel/core/linting/nail_on_the_head.h"
#include "corvel/core/linting/progressive_needs_be.h"
#include "corvel/core/linting/pronoun_knew.h"
#include "corvel/core/linting/sought_after.h"
#include "corvel/core/linting/wish_could.h"
#include "lint_rows.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

// These raw strings are the JSON metadata that a tagged document is given for its words. An empty
// object is enough to mark a part of speech, while the preposition is a plain flag.
constexpr const char* kNoun = R"({"noun": {}})";
constexpr const char* kAdjective = R"({"adjective": {}})";
constexpr const char* kAdverb = R"({"adverb": {}})";
constexpr const char* kPreposition = R"({"preposition": true})";
constexpr const char* kLemma = R"({"verb": {"verb_form": "LEMMA"}})";
constexpr const char* kProgressiveVerb = R"({"verb": {"verb_form": "PROGRESSIVE"}})";
constexpr const char* kSubject =
    R"({"pronoun": {"is_personal": true, "is_subject": true}, "pos_tag": "PRON"})";
constexpr const char* kObject = R"({"pronoun": {"is_personal": true, "is_object": true}, "pos_tag": "PRON"})";

// What the rows assume the dictionary and the tagger say of their words.
const std::vector<std::pair<std::string, std::string>> kMetadata = {
    {"I", kSubject}, {"We", kSubject}, {"we", kSubject}, {"they", kSubject}, {"you", kSubject},
    {"him", kObject}, {"them", kObject}, {"it", R"({"pronoun": {"is_personal": true, "is_subject": true,
     "is_object": true}, "pos_tag": "PRON"})"},
    {"something", R"({"pronoun": {}, "pos_tag": "PRON"})"},
    {"their", R"({"pronoun": {}, "determiner": {"is_possessive": true}, "pos_tag": "PRON"})"},
    {"cats", kNoun}, {"rest", kNoun}, {"house", kNoun}, {"rain", kNoun}, {"art", kNoun}, {"car", kNoun},
    {"or", kNoun},  // some word lists mark it so
    {"the", R"({"determiner": {}})"}, {"old", kAdjective}, {"happy", kAdjective}, {"new", kAdjective},
    {"very", kAdverb}, {"highly", kAdverb}, {"not", kAdverb}, {"maybe", kAdverb},
    {"about", kPreposition}, {"ABOUT", kPreposition}, {"in", kPreposition}, {"to", kPreposition},
    {"go", kLemma}, {"talk", R"({"noun": {}, "verb": {"verb_form": "LEMMA"}})"},
    {"waited", R"({"verb": {"verb_form": "PAST"}, "pos_tag": "VERB"})"},
    {"stayed", R"({"verb": {"verb_form": "PAST"}, "pos_tag": "NOUN"})"},
    {"going", kProgressiveVerb}, {"trying", kProgressiveVerb}, {"eating", kProgressiveVerb},
};

using testing::insert;
using testing::kRemove;
using testing::replace;
using Expected = testing::ExpectedAt;

// Expected is the form that finds its span by searching the text, so a row quotes the words it
// covers and counts no chars. An empty list is a check too: the rule must stay silent on that
// text.
struct Row {
  const char* rule;
  std::string text;
  std::vector<Expected> lints;
};

// GoogleTest finds this by the namespace of Row, so it has to stand beside the type. Without it a
// failing row would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.rule << ": " << row.text; }

// The description test walks this list. A new rule needs an entry here, one in group_of_all and
// one in that test's map, since the test compares the sizes of list and map.
const char* const kRules[] = {"AWhile",        "AmountsFor",   "BackInTheDay",       "Cant",         "DespiteOf",
                              "FeelFell",      "ForNoun",      "IAmAgreement",       "InterestedIn", "LetToDo",
                              "Misspell",      "ModalSeem",    "NailOnTheHead",      "ProgressiveNeedsBe",
                              "PronounKnew",   "SoughtAfter",  "WishCould"};

// Starts from an empty group so that no rule but these can add a finding. The name given here is
// the key by which settings switch a rule and by which expr_linters finds it, so it must match
// kRules and the rows.
LintGroup group_of_all() {
  LintGroup group = LintGroup::new_empty();
  group.insert_expr_linter("AWhile", std::make_unique<AWhile>());
  group.insert_expr_linter("AmountsFor", std::make_unique<AmountsFor>());
  group.insert_expr_linter("BackInTheDay", std::make_unique<BackInTheDay>());
  group.insert_expr_linter("Cant", std::make_unique<Cant>());
  group.insert_expr_linter("DespiteOf", std::make_unique<DespiteOf>());
  group.insert_expr_linter("FeelFell", std::make_unique<FeelFell>());
  group.insert_expr_linter("ForNoun", std::make_unique<ForNoun>());
  group.insert_expr_linter("IAmAgreement", std::make_unique<IAmAgreement>());
  group.insert_expr_linter("InterestedIn", std::make_unique<InterestedIn>());
  group.insert_expr_linter("LetToDo", std::make_unique<LetToDo>());
  group.insert_expr_linter("Misspell", std::make_unique<Misspell>());
  group.insert_expr_linter("ModalSeem", std::make_unique<ModalSeem>());
  group.insert_expr_linter("NailOnTheHead", std::make_unique<NailOnTheHead>());
  group.insert_expr_linter("ProgressiveNeedsBe", std::make_unique<ProgressiveNeedsBe>());
  group.insert_expr_linter("PronounKnew", std::make_unique<PronounKnew>());
  group.insert_expr_linter("SoughtAfter", std::make_unique<SoughtAfter>());
  group.insert_expr_linter("WishCould", std::make_unique<WishCould>());
  return group;
}

// The group of the seventeen, only `rule` on.
LintGroup group_with_only(const std::string& rule) {
  LintGroup group = group_of_all();
  // Switching all off has to come first; the other way round it would also switch off the one rule
  // wanted.
  LintGroupSettings::set_all(group, RuleState::Off);
  group.settings.set_rule(rule, true);
  return group;
}

// Holds no state of its own and just ties the tests to the row type.
class PhraseAndVerbRules : public ::testing::TestWithParam<Row> {};

TEST_P(PhraseAndVerbRules, LintThroughTheGroup) {
  const Row& row = GetParam();
  const testing::TaggedDocument tagged(row.text, kMetadata);
  LintGroup group = group_with_only(row.rule);
  testing::expect_lints_at(group.lint(tagged.doc), row.text, row.lints, tagged.doc);
}

// The messages are compared char for char, quotes and backticks included. They must stay above
// kRows: globals of one file are initialised in the order they are defined, and the rows copy
// these strings while they are being built.
const std::string kDespite =
    "The phrase “despite of” is incorrect. Please use either “despite” or “in spite of” instead.";
// A fitting subject or modal must stand before the phrase, though the span leaves it out: "This
// amounts for" and "Would amount for" are linted, "they amounts for" is not.
const std::string kAmounts = "`amounts for` is not idiomatic English. You probably meant `amounts to` or `accounts for`.";
const std::string kIdiomatic = "Use the more idiomatic version of this phrase.";
// The span is "sort" alone, but the words on both sides decide. "not" and "maybe" have the same
// adverb tag as "highly" and still give nothing, so the rule has to know them as words.
const std::string kSought = "The correct word in this context is `sought`.";
// "to" is tagged as a preposition just like "about", yet "interested to go" must pass.
const std::string kInterested = "The correct preposition to use with `interested` is `in`.";
// The gap may be a hyphen or white space, and the replacement closes it while keeping case and
// ending: "Miss-spelled" becomes "Misspelled".
const std::string kMisspell = "Write `misspell` and its inflections as a single word.";
const std::string kAfterVerb = "Use the single word `awhile` when it follows a verb.";
const std::string kNotAfterVerb = "When not used after a verb, spell this duration as `a while`.";
// "go" is tagged as a verb only and "talk" as noun and verb, which is why "Then cant go" is linted
// and "Then cant talk" is not. A subject before or after the word is enough as well, as in "cant
// you".
const std::string kCant = "`Cant` is secret language or jargon. If that's not what you mean you should use `can't` here.";
// "I" and "they" are tagged as personal pronouns; "something" and "their" are pronouns without
// that flag and must not set the rule off.
const std::string kKnew = "Did you mean “knew” (the past tense of “know”)?";
// "fell" is a good word by itself, so a neighbour has to give it away: "it fell good", "didn't
// fell" and "Fell free" are linted, "The tree fell." is not.
const std::string kFeel = "It looks like this is a typo, did you mean `feel`?";
// The noun may come after a determiner and an adjective, as in "fro the old house". When the text
// stops before the noun, as in "fro the old", nothing is reported.
const std::string kFor = "`For` is more common in this context.";
const std::string kIAm =
    "The first-person singular pronoun `I` requires the verb form `am`; `are` belongs to second-person or plural "
    "contexts.";
const std::string kProgressive =
    "Use present progressive (`…'re/…'m …`) or present perfect progressive (`… have been …`/`…'ve been …`) instead "
    "of `… have …ing` or `…'ve …ing`.";
const std::string kWish = "Use 'could' instead of 'can' after 'wish'.";
// The span takes in the space before "to", so removing it from "let him to go" leaves "let him go"
// with a single space.
const std::string kLet = "The word `to` should not be used with `let` in this way.";
// The adjective is needed, since "can seen" alone gives nothing, but an adverb may stand before
// it, as in "COULDN'T SEEN very happy".
const std::string kSeen = "Swap `seen` for a linking verb when it follows a modal before an adjective.";

// The order of the two replacements matters, as the check compares edits by position.
Expected despite(const char* at, const char* a, const char* b) {
  return {at, LintKind::WordChoice, 126, kDespite, {replace(a), replace(b)}};
}
// Both edits keep the ending of the matched verb, so the caller spells them out: "amount for" goes
// with "amount to" and "account for".
Expected amounts(const char* at, const char* a, const char* b) {
  return {at, LintKind::WordChoice, 63, kAmounts, {replace(a), replace(b)}};
}
// AWhile corrects in both directions, so the message is passed in: kAfterVerb when "a while" is
// joined, kNotAfterVerb when "awhile" is split.
Expected a_while(const char* at, const char* with, const std::string& message) {
  return {at, LintKind::Typo, 127, message, {replace(with)}};
}
Expected progressive(const char* at, const char* with) {
  return {at, LintKind::WordChoice, 31, kProgressive, {replace(with), insert(" been")}};
}

// The words rely on kMetadata for their tags, so a row with a new word may need an entry there
// first. Rows that expect nothing mark the limits of a rule and matter as much as the others.
// Replacements mostly follow the case of the match, as "CANT" gives "CAN'T". The edits listed are
// complete, since a count that differs fails the row.
const std::vector<Row> kRows = {
    // DespiteOf: "despite" in any case, "of" only in lower case.
    {"DespiteOf", "We left despite of the rain.", {despite("despite of", "despite", "in spite of")}},
    {"DespiteOf", "DESPITE of the rain", {despite("DESPITE of", "DESPITE", "IN SPITE of")}},
    {"DespiteOf", "Despite  of it", {despite("Despite  of", "Despite", "In spite of")}},
    {"DespiteOf", "Despite Of the rain", {}},
    {"DespiteOf", "despite the rain", {}},
    // AmountsFor: the phrase is linted, not its subject.
    {"AmountsFor", "This amounts for little.", {amounts("amounts for", "amounts to", "accounts for")}},
    {"AmountsFor", "They amount for nothing.", {amounts("amount for", "amount to", "account for")}},
    {"AmountsFor", "Would amount for", {amounts("amount for", "amount to", "account for")}},
    {"AmountsFor", "WHICH AMOUNTS FOR", {amounts("AMOUNTS FOR", "AMOUNTS TO", "ACCOUNTS FOR")}},
    {"AmountsFor", "he amounts for", {}},
    {"AmountsFor", "they amounts for", {}},
    // BackInTheDay: a continuation word makes the plural right.
    {"BackInTheDay", "It was like that back in the days.",
     {{"back in the days", LintKind::WordChoice, 127, kIdiomatic, {replace("back in the day")}}}},
    {"BackInTheDay", "Back in the days, we walked.",
     {{"Back in the days", LintKind::WordChoice, 127, kIdiomatic, {replace("Back in the day")}}}},
    {"BackInTheDay", "back in the days of sail", {}},
    {"BackInTheDay", "back in the days when we sailed", {}},
    {"BackInTheDay", "back in the days before radio", {}},
    {"BackInTheDay", "back in the day", {}},
    // NailOnTheHead: the replacement is never shaped after the match.
    {"NailOnTheHead", "You hit the nail on the HAT.",
     {{"HAT", LintKind::Miscellaneous, 45, "Did you mean `head`?", {replace("head")}}}},
    {"NailOnTheHead", "nail on the hit", {{"hit", LintKind::Miscellaneous, 45, "Did you mean `head`?", {replace("head")}}}},
    {"NailOnTheHead", "nail on the head", {}},
    // SoughtAfter.
    {"SoughtAfter", "a quiet sort-after skill", {{"sort", LintKind::Eggcorn, 63, kSought, {replace("sought")}}}},
    {"SoughtAfter", "a bit sort after", {{"sort", LintKind::Eggcorn, 63, kSought, {replace("sought")}}}},
    {"SoughtAfter", "highly SORT after", {{"SORT", LintKind::Eggcorn, 63, kSought, {replace("SOUGHT")}}}},
    {"SoughtAfter", "not sort after", {}},
    {"SoughtAfter", "maybe sort after", {}},
    {"SoughtAfter", "quiet sort before", {}},
    // InterestedIn.
    {"InterestedIn", "interested about art", {{"about", LintKind::Usage, 127, kInterested, {replace("in")}}}},
    {"InterestedIn", "INTERESTED ABOUT", {{"ABOUT", LintKind::Usage, 127, kInterested, {replace("IN")}}}},
    {"InterestedIn", "interested in art", {}},
    {"InterestedIn", "interested to go", {}},
    {"InterestedIn", "interested cats", {}},
    // Misspell.
    {"Misspell", "Miss-spelled", {{"Miss-spelled", LintKind::BoundaryError, 63, kMisspell, {replace("Misspelled")}}}},
    {"Misspell", "miss spellings", {{"miss spellings", LintKind::BoundaryError, 63, kMisspell, {replace("misspellings")}}}},
    {"Misspell", "MISS SPELL", {{"MISS SPELL", LintKind::BoundaryError, 63, kMisspell, {replace("MISSPELL")}}}},
    {"Misspell", "miss spelt", {}},
    // AWhile: after a verb by its tag; "awhile" needs a token before it.
    {"AWhile", "We waited a while.", {a_while("a while", "awhile", kAfterVerb)}},
    {"AWhile", "We waited A while.", {a_while("A while", "Awhile", kAfterVerb)}},
    {"AWhile", "We stayed a while.", {}},  // tagged as a noun there
    {"AWhile", "For awhile we stayed.", {a_while("awhile", "a while", kNotAfterVerb)}},
    {"AWhile", "We waited awhile.", {}},
    {"AWhile", "Awhile ago", {}},
    // Cant: a verb after "cant" counts only when it is no noun.
    {"Cant", "I cant go.", {{"cant", LintKind::Enhancement, 127, kCant, {replace("can't")}}}},
    {"Cant", "Then cant you see?", {{"cant", LintKind::Enhancement, 127, kCant, {replace("can't")}}}},
    {"Cant", "Then CANT go.", {{"CANT", LintKind::Enhancement, 127, kCant, {replace("CAN'T")}}}},
    {"Cant", "Then cant talk.", {}},
    {"Cant", "Then or cant.", {}},
    {"Cant", "Then cant.", {}},
    // PronounKnew.
    {"PronounKnew", "I new it.", {{"new", LintKind::WordChoice, 31, kKnew, {replace("knew")}}}},
    {"PronounKnew", "they never new", {{"new", LintKind::WordChoice, 31, kKnew, {replace("knew")}}}},
    {"PronounKnew", "something new", {}},
    {"PronounKnew", "their new car", {}},
    // FeelFell.
    {"FeelFell", "The tree fell.", {}},
    {"FeelFell", "it fell good", {{"fell", LintKind::Typo, 127, kFeel, {replace("feel")}}}},
    {"FeelFell", "I didn't fell", {{"fell", LintKind::Typo, 127, kFeel, {replace("feel")}}}},
    {"FeelFell", "I didn’t fell", {{"fell", LintKind::Typo, 127, kFeel, {replace("feel")}}}},
    {"FeelFell", "Fell free", {{"Fell", LintKind::Typo, 127, kFeel, {replace("Feel")}}}},
    // ForNoun.
    {"ForNoun", "fro the old house", {{"fro", LintKind::WordChoice, 31, kFor, {replace("for")}}}},
    {"ForNoun", "Fro sure", {{"Fro", LintKind::WordChoice, 31, kFor, {replace("For")}}}},
    {"ForNoun", "to and fro.", {}},
    {"ForNoun", "fro the old", {}},
    // IAmAgreement.
    {"IAmAgreement", "I are happy", {{"I are", LintKind::Agreement, 31, kIAm, {replace("I am")}}}},
    {"IAmAgreement", "Then I are late", {{"I are", LintKind::Agreement, 31, kIAm, {replace("I am")}}}},
    {"IAmAgreement", "Yes, I are late", {{"I are", LintKind::Agreement, 31, kIAm, {replace("I am")}}}},
    {"IAmAgreement", "Then I\nare", {{"I\nare", LintKind::Agreement, 31, kIAm, {replace("I am")}}}},
    {"IAmAgreement", "You and I are", {}},
    {"IAmAgreement", "You AND I are", {}},
    // ProgressiveNeedsBe.
    {"ProgressiveNeedsBe", "I have going", {progressive("I have", "I'm")}},
    {"ProgressiveNeedsBe", "We've trying", {progressive("We've", "We're")}},
    {"ProgressiveNeedsBe", "they have eating", {progressive("they have", "they're")}},
    {"ProgressiveNeedsBe", "THEY HAVE eating", {progressive("THEY HAVE", "THEY'RE")}},
    {"ProgressiveNeedsBe", "You have go", {}},
    {"ProgressiveNeedsBe", "We have been going", {}},
    // WishCould.
    {"WishCould", "I wish I can", {{"can", LintKind::Grammar, 127, kWish, {replace("could")}}, }},
    {"WishCould", "wish this can", {{"can", LintKind::Grammar, 127, kWish, {replace("could")}}}},
    {"WishCould", "WISHED SOMEONE CAN", {{"CAN", LintKind::Grammar, 127, kWish, {replace("COULD")}}}},
    {"WishCould", "wish them can", {}},
    {"WishCould", "wish I could", {}},
    // LetToDo: the white space goes with "to".
    {"LetToDo", "let him to go", {{" to", LintKind::Usage, 127, kLet, {kRemove}}}},
    {"LetToDo", "let every one to", {{" to", LintKind::Usage, 127, kLet, {kRemove}}}},
    {"LetToDo", "Let's anybody to", {{" to", LintKind::Usage, 127, kLet, {kRemove}}}},
    {"LetToDo", "let him go", {}},
    {"LetToDo", "let the house to", {}},
    // ModalSeem.
    {"ModalSeem", "might seen happy", {{"seen", LintKind::Grammar, 32, kSeen, {replace("seem"), replace("be")}}}},
    {"ModalSeem", "COULDN'T SEEN very happy",
     {{"SEEN", LintKind::Grammar, 32, kSeen, {replace("SEEM"), replace("BE")}}}},
    {"ModalSeem", "can seen", {}},
    {"ModalSeem", "can seen the house", {}},
    {"ModalSeem", "couldnt seen happy", {}},  // the apostrophe-less form is not held
};

// The prefix puts these tests in the suite Table/PhraseAndVerbRules, apart from the plain tests
// below that use the bare name.
INSTANTIATE_TEST_SUITE_P(Table, PhraseAndVerbRules, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           // GoogleTest wants test names that are unique and made of letters,
                           // digits and underscores, while the texts hold spaces and quotes; hence
                           // the detour through case_name, which gets the row's index too.
                           return std::string(info.param.rule) + "_" + testing::case_name(info.index, info.param.text);
                         });

// Many of these texts are the opening of a phrase that some rule looks for, so a rule that reads
// on past the last token would show up here.
TEST(PhraseAndVerbRules, NothingOnEmptyBlankPunctuationOrCutOffText) {
  LintGroup group = group_of_all();
  for (const char* text : {"", " ", "   ", "\n\n", ".", ",", "-", "I have", "let him", "let him ", "might seen",
                           "back in the", "despite", "I", "wish I", "fro", "nail on the", "miss"}) {
    SCOPED_TRACE(std::string("«") + text + "»");
    const testing::TaggedDocument tagged(text, kMetadata);
    // The text after << is evaluated on failure only, so a passing case lints once.
    EXPECT_TRUE(group.lint(tagged.doc).empty()) << testing::describe_lints(group.lint(tagged.doc), tagged.doc);
  }
}

TEST(PhraseAndVerbRules, AWhileTakesACommaForNotAVerb) {
  // Through the group the comma closes its clause, and " awhile" starts
  // the next one with white space, so nothing stands before it there. Over
  // the whole text the comma is the token before the white space.
  const std::string text = "rest, awhile";
  const testing::TaggedDocument tagged(text, kMetadata);
  AWhile rule;
  // Run directly on the rule, without the group's division into clauses, so that the comma is
  // still in sight.
  const std::vector<Lint> lints = run_expr_linter(rule, tagged.doc, ExprScope::WholeText);
  testing::expect_lints_at(lints, text, {a_while("awhile", "a while", kNotAfterVerb)}, tagged.doc);
  // The same text and rule through the group must give nothing, which pins down the difference
  // between the two scopes.
  EXPECT_TRUE(group_with_only("AWhile").lint(tagged.doc).empty());
}

// Descriptions are compared whole, so a changed word in a rule's description has to be changed
// here as well.
TEST(PhraseAndVerbRules, DescriptionsAndEveryRuleOnItsOwn) {
  const std::map<std::string, std::string> expected = {
      {"AWhile", "Enforces `awhile` after verbs and `a while` everywhere else."},
      {"AmountsFor", "Corrects `amounts for` to either `amounts to` or `accounts for`"},
      {"BackInTheDay",
       "This linter flags instances of the nonstandard phrase `back in the days`. The correct, more accepted form is "
       "`back in the day`"},
      {"Cant", "Suggests correcting `cant` to `can't`."},
      {"DespiteOf",
       "Corrects the misuse of `despite of` and suggests the proper alternatives `despite` or `in spite of`."},
      {"FeelFell", "Corrects some expressions using `fell` where `feel` is correct."},
      {"ForNoun", "Corrects the archaic or mistaken `fro` to `for` when followed by a noun."},
      {"IAmAgreement", "Corrects `I are` to `I am`."},
      {"InterestedIn", "Ensures the correct preposition is used with the word `interested` (e.g. `interested in`)."},
      {"LetToDo", "Corrects extraneous `to` after `let`."},
      {"Misspell", "Ensures `misspell` and its inflected forms are written as a single word."},
      {"ModalSeem", "Detects modal verbs followed by `seen` before adjectives and suggests `seem` or `be`."},
      {"NailOnTheHead", "Replaces hat/had/hit/hid in the idiom `nail on the head` with `head`."},
      {"ProgressiveNeedsBe",
       "Detects the ungrammatical patterns `<pronoun> have …ing` (e.g., `I have …ing`) and `<pronoun>'ve …ing` "
       "(e.g., `I've …ing`) and suggests either the present progressive (e.g., `I'm/We're/You're/They're …`) or the "
       "present perfect progressive (e.g., `I/We/You/They have been …` or `I've/We've/You've/They've been …`)."},
      {"PronounKnew",
       "Detects when “new” following a pronoun (optionally with an adverb) is a typo for the past tense “knew.”"},
      {"SoughtAfter", "Correct `sort after` to `sought after`"},
      {"WishCould", "Checks for `can` being used after `wish` when it should be `could`."},
  };
  LintGroup group = group_of_all();
  // With equal sizes and distinct names, finding every name below also proves that the map holds
  // no left-over entry.
  ASSERT_EQ(expected.size(), std::size(kRules));
  // at() throws on a missing name, which fails the test rather than adding an empty entry.
  for (const char* name : kRules) EXPECT_EQ(group.expr_linters.at(name)->description(), expected.at(name)) << name;
}

// IndexedFirstOf's own rows: the first pair whose sequence matches wins,
// its index is read back, and no match gives none.
TEST(IndexedFirstOf, TheFirstMatchingPairWinsAndGivesItsIndex) {
  // The number in a pair is free and not its position: 2, 0, 4 and 7 are chosen so that returning
  // the position would fail.
  std::vector<IndexedFirstOf::Pair> pairs;
  pairs.push_back({ExprSequence::of_word("a").then_spaces().then_word("b"), 2});
  pairs.push_back({ExprSequence::of_word("a"), 0});
  // This pair cannot win, because wherever "a b c" matches, the first pair has already matched "a
  // b".
  pairs.push_back({ExprSequence::of_word("a").then_spaces().then_word("b").then_spaces().then_word("c"), 4});
  pairs.push_back({ExprSequence::of_word("c"), 7});
  const IndexedFirstOf expr(std::move(pairs));

  // Cursor and span count tokens from the start of the document, with white space as tokens: "a b"
  // is 0..3, and the "c" of "a c" is 2..3.
  struct Case {
    const char* text;
    std::size_t cursor;
    std::optional<TokenSpan> span;
    std::optional<std::size_t> index;
  };
  // Index 0 is a real result and has to differ from no match, hence the optional. In the last case
  // the cursor stands just past the only token and must give none.
  for (const Case& c : {Case{"a b c", 0, TokenSpan(0, 3), 2},  // the earlier pair, though the third is longer
                        Case{"a c", 0, TokenSpan(0, 1), 0}, Case{"a c", 2, TokenSpan(2, 3), 7},
                        Case{"b", 0, std::nullopt, std::nullopt}, Case{"a", 1, std::nullopt, std::nullopt}}) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.cursor));
    const Document doc = Document::from_phrase(c.text);
    // run gives the span alone and find adds the index; both have to agree on the same match.
    EXPECT_EQ(expr.run(c.cursor, doc.tokens(), doc.source()), c.span);
    const auto found = expr.find(c.cursor, doc.tokens(), doc.source());
    ASSERT_EQ(found.has_value(), c.index.has_value());
    if (found) {
      // Reading the expected span is fine here, as a case has either both span and index or
      // neither.
      EXPECT_EQ(found->span, *c.span);
      EXPECT_EQ(found->index, *c.index);
      // Read back from the matched tokens alone.
      EXPECT_EQ(expr.index_of_match(doc.tokens().subspan(found->span.start, found->span.len()), doc.source()),
                c.index);
    }
  }
  // The start set lets through the words that begin a pair, and no other.
  const StartSet start = expr.start_set();
  // Checked first, because the set must be able to turn tokens down for the lines below to mean
  // anything.
  ASSERT_TRUE(start.is_selective());
  const Document doc = Document::from_phrase("a b c");
  EXPECT_TRUE(start.admits(doc.tokens()[0], doc.source()));
  // Token 2 is "b", which occurs in the pairs but never begins one.
  EXPECT_FALSE(start.admits(doc.tokens()[2], doc.source()));
  EXPECT_TRUE(start.admits(doc.tokens()[4], doc.source()));
}

}  // namespace
}  // namespace corvel
