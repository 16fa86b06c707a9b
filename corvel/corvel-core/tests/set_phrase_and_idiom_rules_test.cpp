// The set-phrase, idiom-form and circle rules through the lint group, on
// hand-tagged documents: exact spans, kinds, priorities, messages and
// suggestions in order; and the duration step that one of them uses.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvel/core/expr/duration_step.h"
#include "corvel/core/linting/after_later.h"
#include "corvel/core/linting/all_hell_break_loose.h"
#include "corvel/core/linting/and_in.h"
#include "corvel/core/linting/another_think_coming.h"
#include "corvel/core/linting/by_accident.h"
#include "corvel/core/linting/cautionary_tale.h"
#include "corvel/core/linting/curated_group.h"
#include "corvel/core/linting/far_be_it.h"
#include "corvel/core/linting/hereby.h"
#include "corvel/core/linting/lead_rise_to.h"
#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/once_or_twice.h"
#include "corvel/core/linting/ought_to_be.h"
#include "corvel/core/linting/rise_the_ranks.h"
#include "corvel/core/linting/theses_these.h"
#include "corvel/core/linting/throw_away.h"
#include "corvel/core/linting/vice_versa.h"
#include "corvel/core/linting/vicious_loop.h"
#include "corvel/core/linting/whereas.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "lint_rows.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

// Shared by the four pronoun entries of the table below. Spellings are listed one by one, so
// "They" and "they" both need an entry, and a row with "THEY" gets no pronoun from it.
constexpr const char* kPronoun =
    R"({"pronoun": {"is_personal": true, "is_subject": true}, "pos_tag": "PRON"})";
// Used for "make" and "declare" only. "turned" has its own entry because its form is PAST, and
// "are" because its tag is AUX.
constexpr const char* kVerb = R"({"verb": {"verb_form": "LEMMA"}, "pos_tag": "VERB"})";

// What the rows assume the dictionary and the tagger say of their words.
const std::vector<std::pair<std::string, std::string>> kMetadata = {
    {"They", kPronoun}, {"they", kPronoun}, {"It", kPronoun}, {"it", kPronoun},
    {"make", kVerb},    {"turned", R"({"verb": {"verb_form": "PAST"}, "pos_tag": "VERB"})"},
    {"declare", kVerb}, {"are", R"({"verb": {"verb_form": "LEMMA"}, "pos_tag": "AUX"})"},
    {"books", R"({"noun": {"is_plural": true}, "pos_tag": "NOUN"})"},
    {"the", R"({"determiner": {}, "pos_tag": "DET"})"},
};

using testing::Edit;
using testing::insert;
using testing::replace;
using Expected = testing::ExpectedAt;

// One text run against one rule. The rule must be spelled as it is in group_of_all, because the
// same string switches it on. An empty list of lints is a check in its own right: the rule has to
// stay silent on that text.
struct Row {
  const char* rule;
  std::string text;
  std::vector<Expected> lints;
};

// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of Row.
// Without it a failing case would be printed as raw bytes instead of rule and text.
void PrintTo(const Row& row, std::ostream* out) { *out << row.rule << ": " << row.text; }

// Builds a fresh group on each call, so a test can change settings without touching another test.
// The string given with each linter is the key used later for settings and for the lookup of
// descriptions, so a rename has to be carried into kRows and the description map too.
LintGroup group_of_all() {
  LintGroup group = LintGroup::new_empty();
  group.insert_expr_linter("AfterLater", std::make_unique<AfterLater>());
  group.insert_expr_linter("AllHellBreakLoose", std::make_unique<AllHellBreakLoose>());
  group.insert_expr_linter("AndIn", std::make_unique<AndIn>());
  group.insert_expr_linter("AnotherThinkComing", std::make_unique<AnotherThinkComing>());
  group.insert_expr_linter("ByAccident", std::make_unique<ByAccident>());
  group.insert_expr_linter("CautionaryTale", std::make_unique<CautionaryTale>());
  group.insert_expr_linter("FarBeIt", std::make_unique<FarBeIt>());
  group.insert_expr_linter("Hereby", std::make_unique<Hereby>());
  group.insert_expr_linter("LeadRiseTo", std::make_unique<LeadRiseTo>());
  group.insert_expr_linter("OnceOrTwice", std::make_unique<OnceOrTwice>());
  group.insert_expr_linter("OughtToBe", std::make_unique<OughtToBe>());
  group.insert_expr_linter("RiseTheRanks", std::make_unique<RiseTheRanks>());
  group.insert_expr_linter("ThesesThese", std::make_unique<ThesesThese>());
  group.insert_expr_linter("ThrowAway", std::make_unique<ThrowAway>());
  group.insert_expr_linter("ViceVersa", std::make_unique<ViceVersa>());
  group.insert_expr_linter("ViciousCircle", std::make_unique<ViciousCircle>());
  group.insert_expr_linter("ViciousCircleOrCycle", std::make_unique<ViciousCircleOrCycle>());
  group.insert_expr_linter("ViciousCycle", std::make_unique<ViciousCycle>());
  group.insert_expr_linter("Whereas", std::make_unique<Whereas>());
  return group;
}

// The group of the nineteen, only `rule` on.
LintGroup group_with_only(const std::string& rule) {
  LintGroup group = group_of_all();
  // Everything goes off first and the one rule on afterwards; the other order would switch that
  // rule off again. Running one rule alone matters because the circle rules disagree:
  // ViciousCircle flags "a vicious cycle", while ViciousCycle flags "a vicious circle".
  LintGroupSettings::set_all(group, RuleState::Off);
  group.settings.set_rule(rule, true);
  return group;
}

// Plain testing:: in this file reaches the project's own helpers, such as Edit and TaggedDocument,
// so GoogleTest's namespace is written with leading colons.
class SetPhraseAndIdiomRules : public ::testing::TestWithParam<Row> {};

TEST_P(SetPhraseAndIdiomRules, LintThroughTheGroup) {
  const Row& row = GetParam();
  // Must stay alive through the comparison, which reads the document again after linting.
  const testing::TaggedDocument tagged(row.text, kMetadata);
  LintGroup group = group_with_only(row.rule);
  testing::expect_lints_at(group.lint(tagged.doc), row.text, row.lints, tagged.doc);
}

const std::string kThrow = "Use `throw away` or `threw away`, depending on the tense you need.";
// The rule has to tell the slip from real phrasal verbs: "They out to be" is flagged, while "It
// turned out to be" and "They make it out to be" stay silent.
const std::string kOught = "Did you mean `ought to be` (expressing expectation or obligation)?";
// The finding covers the last word alone, and the replacement takes its case from that word, not
// from the phrase: "all hell broke OUT" gets "LOOSE".
const std::string kHell = "The correct idiom is `all hell breaks loose`.";
const std::string kTale = "Did you mean `tale` (story)?";
// Here the finding spans three words, but the word before them decides: "have" or "Had" in front
// brings a finding, while the bare phrase "another thing coming" brings none.
const std::string kThink = "Corrects `another thing coming` to `another think coming`";
const std::string kVice = "The expression \"vice versa\" is spelled without hyphens.";
// The span runs over both words and whatever blanks lie between them, so "where  as" with two
// blanks is replaced as a whole by "whereas".
const std::string kWhereas = "`Whereas` is commonly mistaken for `where as`.";
// The suggestions follow the form found. "leads" can only become "gives", "led" gets "gave" and
// "given", and "lead" gets "give", "gave" and "given", in that order. Capitalised forms such as
// "Leads" and "LED" are not flagged at all.
const std::string kGiveRise = "The correct idiom is `give rise to`.";
// The edits for this message insert after the verb instead of replacing it. Adding " through"
// behind "rose" in "rose the ranks" gives "rose through the ranks": the edit brings its own
// leading blank, and the blank already in the text follows it.
const std::string kRanks =
    "Use either the modern standard 'rise through the ranks' or the traditional 'rise from the ranks'. 'Rise the "
    "ranks' is nonstandard.";
const std::string kFarFor = "`Far be it for` is a common error for `far be it from`";
// Used when "far be it" is followed by neither "for" nor "from", as in "far be it me to". No
// single word can be swapped there, so the finding carries no suggestion.
const std::string kFarRephrase =
    "The correct usage of the idiom is `far be it from` [someone] to [do something]. Try to rephrase the sentence.";
const std::string kAfter = "Don't use `later` following `after [a period of time]`";
// Stands alone when only the first word is wrong. When the second word is also the one the rule
// does not prefer, as in "viscous cycles" for ViciousCircle, the rows append a sentence on the
// preference and expect one finding over both words, not two findings.
const std::string kViscous = "The idiom uses the word `vicious`, not `viscous`, which describes thick liquids.";
// Counterpart of kCyclePreferred: the finding is on the second word alone, and a plural stays
// plural, so "cycles" becomes "circles".
const std::string kCircleNotCycle = "This idiom originally used `circle`, not `cycle`";
const std::string kCyclePreferred = "Though this idiom originally used `circle`, `cycle` is preferred.";

// Expects both tenses, in this order, because "through" does not tell which one was meant. The
// number in these helpers is the priority, which is compared exactly like the kind and the
// message.
Expected throw_away(const char* at, const char* a, const char* b) {
  return {at, LintKind::Typo, 60, kThrow, {replace(a), replace(b)}};
}
Expected ought(const char* at, const char* with) { return {at, LintKind::Eggcorn, 31, kOught, {replace(with)}}; }
// The finding is on the article only, and its capital is kept: "An" becomes "And". Wider gaps and
// a line break before "in" still match, but a hyphenated word such as "in-depth" does not, since
// "an in-depth study" is correct.
Expected and_in(const char* at, const char* with) {
  return {at, LintKind::Typo, 127, "Did you mean `and in`?", {replace(with)}};
}
// The case is judged over the whole match. "Vice-Versa" becomes "Vice versa", with only the first
// capital kept, while "VICE-VERSA" stays in capitals throughout.
Expected vice(const char* at, const char* with) { return {at, LintKind::Punctuation, 60, kVice, {replace(with)}}; }
// The first edit drops the leading "after", the second the trailing "later". From "After about an
// hour later" they leave "About an hour later", where the capital moves to the new first word, and
// "After about an hour". White space inside the kept part is not touched, so a line break after
// "after" survives in the second edit.
Expected after(const char* at, const char* a, const char* b) {
  return {at, LintKind::Redundancy, 127, kAfter, {replace(a), replace(b)}};
}
// Takes the edits by value and moves them on. An empty list is allowed and means a finding without
// any suggestion.
Expected usage(const char* at, const std::string& message, std::vector<Edit> edits) {
  return {at, LintKind::Usage, 127, message, std::move(edits)};
}

// Rows are built when the program starts, and objects in one file are initialised from top to
// bottom, so the message strings must stay above this table. Many rules have silent rows beside
// their flagged ones; these mark the limits of a rule, such as "theses are long" next to "theses
// books", and loosening a pattern should be checked against them first.
const std::vector<Row> kRows = {
    // ThrowAway: the finding is on "through" alone, across a line break too.
    {"ThrowAway", "I will through away the box.", {throw_away("through", "throw", "threw")}},
    {"ThrowAway", "THROUGH AWAY", {throw_away("THROUGH", "THROW", "THREW")}},
    {"ThrowAway", "through\naway", {throw_away("through", "throw", "threw")}},
    {"ThrowAway", "through the door", {}},
    // ThesesThese: only a noun after it makes "theses" the slip.
    {"ThesesThese", "theses books",
     {{"theses", LintKind::Spelling, 1, "Did you mean `these`?", {replace("these")}}}},
    {"ThesesThese", "theses are long", {}},
    // OughtToBe.
    {"OughtToBe", "They out to be here.", {ought("out", "ought")}},
    {"OughtToBe", "and they out to be", {ought("out", "ought")}},
    {"OughtToBe", "; they out to be", {ought("out", "ought")}},
    {"OughtToBe", "and they \nout to be", {ought("out", "ought")}},  // a space and a line break
    {"OughtToBe", "THEY OUT TO BE", {}},                             // "THEY" is no word the rows know
    {"OughtToBe", "It turned out to be fine.", {}},
    {"OughtToBe", "They make it out to be easy.", {}},
    // AllHellBreakLoose.
    {"AllHellBreakLoose", "all hell broke OUT", {{"OUT", LintKind::Eggcorn, 127, kHell, {replace("LOOSE")}}}},
    {"AllHellBreakLoose", "all hell breaks out", {{"out", LintKind::Eggcorn, 127, kHell, {replace("loose")}}}},
    {"AllHellBreakLoose", "all hell breaks loose", {}},
    // CautionaryTale.
    {"CautionaryTale", "an inspirational tail", {{"tail", LintKind::Miscellaneous, 31, kTale, {replace("tale")}}}},
    {"CautionaryTale", "a cautionary Tail", {{"Tail", LintKind::Miscellaneous, 31, kTale, {replace("Tale")}}}},
    // AnotherThinkComing, switched on here.
    {"AnotherThinkComing", "You have another thing coming",
     {{"another thing coming", LintKind::WordChoice, 63, kThink, {replace("another think coming")}}}},
    {"AnotherThinkComing", "Had another thing coming",
     {{"another thing coming", LintKind::WordChoice, 63, kThink, {replace("another think coming")}}}},
    {"AnotherThinkComing", "another thing coming", {}},
    // OnceOrTwice.
    {"OnceOrTwice", "once a twice", {{"a", LintKind::WordChoice, 31, "Did you mean “or”?", {replace("or")}}}},
    {"OnceOrTwice", "once A twice", {{"A", LintKind::WordChoice, 31, "Did you mean “or”?", {replace("OR")}}}},
    // AndIn.
    {"AndIn", "an in", {and_in("an", "and")}},
    {"AndIn", "An in", {and_in("An", "And")}},
    {"AndIn", "an  in", {and_in("an", "and")}},
    {"AndIn", "an \nin", {and_in("an", "and")}},
    {"AndIn", "an in-depth study", {}},
    {"AndIn", "an in-house team", {}},
    // ViceVersa: the case of the whole match, not letter by letter.
    {"ViceVersa", "vice-versa", {vice("vice-versa", "vice versa")}},
    {"ViceVersa", "Vice-Versa", {vice("Vice-Versa", "Vice versa")}},
    {"ViceVersa", "VICE-VERSA", {vice("VICE-VERSA", "VICE VERSA")}},
    {"ViceVersa", "vice-a-versa", {vice("vice-a-versa", "vice versa")}},
    {"ViceVersa", "vise-versa", {vice("vise-versa", "vice versa")}},
    {"ViceVersa", "vice versa", {}},
    {"ViceVersa", "vice - versa", {}},
    // Whereas.
    {"Whereas", "Where as", {{"Where as", LintKind::WordChoice, 127, kWhereas, {replace("Whereas")}}}},
    {"Whereas", "where  as", {{"where  as", LintKind::WordChoice, 127, kWhereas, {replace("whereas")}}}},
    // Hereby: a verb after "by".
    {"Hereby", "here by declare",
     {{"here by", LintKind::WordChoice, 127, "Did you mean the closed compound `hereby`?", {replace("hereby")}}}},
    {"Hereby", "here by the door", {}},
    // LeadRiseTo: only the small-letter forms.
    {"LeadRiseTo", "leads rise to", {usage("leads", kGiveRise, {replace("gives")})}},
    {"LeadRiseTo", "lead rise to", {usage("lead", kGiveRise, {replace("give"), replace("gave"), replace("given")})}},
    {"LeadRiseTo", "led rise to", {usage("led", kGiveRise, {replace("gave"), replace("given")})}},
    {"LeadRiseTo", "leading rise to", {usage("leading", kGiveRise, {replace("giving")})}},
    {"LeadRiseTo", "Leads rise to", {}},
    {"LeadRiseTo", "LED rise to", {}},
    // RiseTheRanks: insertions after the verb.
    {"RiseTheRanks", "rose the ranks", {usage("rose", kRanks, {insert(" through"), insert(" from")})}},
    // FarBeIt.
    {"FarBeIt", "far be it for me", {usage("for", kFarFor, {replace("from")})}},
    {"FarBeIt", "Far be it FOR me", {usage("FOR", kFarFor, {replace("FROM")})}},
    {"FarBeIt", "far be it me to", {usage("me", kFarRephrase, {})}},
    {"FarBeIt", "far be it from me", {}},
    // ByAccident.
    {"ByAccident", "on accident", {usage("on", "Did you mean `by accident`?", {replace("by")})}},
    {"ByAccident", "On pure accident", {usage("On", "Did you mean `by accident`?", {replace("By")})}},
    // AfterLater.
    {"AfterLater", "after two days later", {after("after two days later", "two days later", "after two days")}},
    {"AfterLater", "After about an hour later",
     {after("After about an hour later", "About an hour later", "After about an hour")}},
    {"AfterLater", "after twenty-one years later",
     {after("after twenty-one years later", "twenty-one years later", "after twenty-one years")}},
    {"AfterLater", "after 3 weeks later", {after("after 3 weeks later", "3 weeks later", "after 3 weeks")}},
    {"AfterLater", "after \ntwo days later", {after("after \ntwo days later", "two days later", "after \ntwo days")}},
    {"AfterLater", "after a while later", {}},
    {"AfterLater", "after two days", {}},
    // ViciousCircle.
    {"ViciousCircle", "a vicious circle", {}},
    {"ViciousCircle", "a virtuous circle", {}},
    {"ViciousCircle", "a vicious cycle", {usage("cycle", kCircleNotCycle, {replace("circle")})}},
    {"ViciousCircle", "virtuous cycles", {usage("cycles", kCircleNotCycle, {replace("circles")})}},
    {"ViciousCircle", "a viscous circle", {usage("viscous", kViscous, {replace("vicious")})}},
    {"ViciousCircle", "viscous cycles",
     {usage("viscous cycles", kViscous + " And we prefer `circle` over `cycle`.", {replace("vicious circles")})}},
    {"ViciousCircle", "VISCOUS CIRCLE", {usage("VISCOUS", kViscous, {replace("VICIOUS")})}},
    // ViciousCycle.
    {"ViciousCycle", "a vicious cycle", {}},
    {"ViciousCycle", "a vicious circle", {usage("circle", kCyclePreferred, {replace("cycle")})}},
    {"ViciousCycle", "viscous circle",
     {usage("viscous circle", kViscous + " And we prefer `cycle` over `circle`.", {replace("vicious cycle")})}},
    // ViciousCircleOrCycle.
    {"ViciousCircleOrCycle", "vicious cycle", {}},
    {"ViciousCircleOrCycle", "virtuous circle", {}},
    {"ViciousCircleOrCycle", "Viscous Cycle", {usage("Viscous", kViscous, {replace("Vicious")})}},
};

// Each row becomes its own test, so one failing row does not hide the rest.
INSTANTIATE_TEST_SUITE_P(Table, SetPhraseAndIdiomRules, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           // GoogleTest needs names that are unique and made of letters, digits
                           // and underscores. The rule name alone repeats from row to row, and the
                           // text holds blanks and punctuation, so the index and text go through
                           // case_name.
                           return std::string(info.param.rule) + "_" + testing::case_name(info.index, info.param.text);
                         });

// Plain tests can share the name of the parameterised fixture, because its cases are registered
// under "Table/SetPhraseAndIdiomRules".
TEST(SetPhraseAndIdiomRules, NothingOnEmptyBlankPunctuationOrCutOffText) {
  // One group serves every text in turn. Most texts are the beginning of a phrase that some rule
  // looks for, some with a trailing blank and some without, so a matcher runs out of tokens either
  // at a word or just after white space. It has to give up there and neither report nor read on.
  LintGroup group = group_of_all();
  for (const char* text :
       {"", " ", "   ", "\n\n", ".", ",", "-", "through", "through ", "they out to", "all hell broke", "a cautionary",
        "had another thing", "once a", "an", "an ", "vice-", "vice-a-", "where", "here by", "lead rise", "rose the",
        "far be it", "far be it ", "on pure", "after two days", "after two days ", "after about", "viscous", "vicious ",
        "theses"}) {
    // The quotes make blank and empty texts visible in a failure message.
    SCOPED_TRACE(std::string("«") + text + "»");
    const testing::TaggedDocument tagged(text, kMetadata);
    // The second lint call is only evaluated when the check fails, to describe what was found.
    EXPECT_TRUE(group.lint(tagged.doc).empty()) << testing::describe_lints(group.lint(tagged.doc), tagged.doc);
  }
}

TEST(SetPhraseAndIdiomRules, TheOffByDefaultRulesSayNothingInTheCuratedGroup) {
  // The curated group as the proofing service builds it: the older form of
  // the idiom and the two other circle variants stay quiet until asked for.
  LintGroup group = LintGroup::build_curated(MutableDictionary::shared_curated(), Dialect::American);
  // The texts are ones that the table above expects these rules to flag, so silence here comes
  // from the setting and not from a text that fails to match.
  for (const auto& row : std::vector<std::pair<std::string, std::string>>{
           {"AnotherThinkComing", "Had another thing coming"},
           {"ViciousCycle", "a vicious circle"},
           {"ViciousCircleOrCycle", "Viscous Cycle"}}) {
    // Named copies, not structured bindings: a lambda cannot capture those
    // in every compiler the project builds with.
    const std::string& rule = row.first;
    const std::string& text = row.second;
    SCOPED_TRACE(rule);
    const testing::TaggedDocument tagged(text, kMetadata);
    // Captures by reference and lints again on each call, so it sees the setting as it is at that
    // moment.
    auto found = [&] {
      // Results are taken by rule because the curated group holds other rules, whose findings on
      // the same text must not count here.
      const RuleResults results = group.lints_by_rule(tagged.doc);
      const auto it = results.find(rule);
      // A rule without an entry and a rule with an empty list both count as silent.
      return it != results.end() && !it->second.empty();
    };
    EXPECT_FALSE(found());
    // Finding the slip once the rule is on shows that the curated group does contain it; a rule
    // that was missing altogether would pass the silent check as well.
    group.settings.set_rule(rule, true);
    EXPECT_TRUE(found());
    // The group is shared by the three rows, so the rule goes off again before the next one.
    group.settings.set_rule(rule, false);
  }
}

TEST(SetPhraseAndIdiomRules, Descriptions) {
  // Has one entry for each rule that group_of_all inserts. The loop below walks this map and not
  // the group, so a rule added there goes unchecked until its text is added here.
  const std::map<std::string, std::string> expected = {
      {"AfterLater", "Checks for the word `later` following `after [a period of time]`."},
      {"AllHellBreakLoose", "Corrects forms of `all hell breaks out` to `all hell breaks loose`."},
      {"AndIn", "Fixes the incorrect phrase `an in` to `and in` for proper conjunction usage."},
      {"AnotherThinkComing",
       "Though `another thing coming` is now more common, `another think coming` is the original phrase."},
      {"ByAccident", "Incorrect preposition: `by accident` is the idiomatic expression."},
      {"CautionaryTale", "Corrects confusion between `tale` (story) and `tail` (appendage) in common phrases."},
      {"FarBeIt", "Flags misuse of `far be it` and suggests using `from` when it is followed by `for`"},
      {"Hereby", "`Here by` in some contexts should be `hereby`"},
      {"LeadRiseTo", "Corrects `leads rise to` to `gives rise to`."},
      {"OnceOrTwice", "Detects the mistaken phrase `once a twice` and suggests `once or twice`."},
      {"OughtToBe",
       "Detects the mistaken `out to be` and suggests `ought to be`, while ignoring legitimate phrasal-verb uses such "
       "as `turn out to be` and `make it out to be`."},
      {"RiseTheRanks",
       "Corrects the nonstandard phrase `rise the ranks` to the standard `rise through the ranks` or `rise from the "
       "ranks`"},
      {"ThesesThese", "Corrects the common misspelling of `these` as `theses`."},
      {"ThrowAway", "Finds the typo `through away` and suggests `throw away` or `threw away` instead."},
      {"ViceVersa", "Recommends writing ‘vice versa’ without hyphens."},
      {"ViciousCircle", "Corrects and standardizes common errors and variants of `vicious/virtuous circle`."},
      {"ViciousCircleOrCycle", "Corrects common errors in `vicious/virtuous circle/cycle`."},
      {"ViciousCycle", "Corrects and standardizes common errors and variants of `vicious/virtuous cycle`."},
      {"Whereas",
       "The Whereas rule is designed to identify instances where the phrase `where as` is used in text and suggests "
       "replacing it with the single word `whereas`."},
  };
  LintGroup group = group_of_all();
  for (const auto& [name, text] : expected) EXPECT_EQ(group.expr_linters.at(name)->description(), text) << name;
}

// The duration step on its own: what counts as a quantity and a unit.
TEST(DurationStep, AQuantityWhiteSpaceAndATimeUnit) {
  const DurationStep step;
  struct Case {
    const char* text;
    std::optional<TokenSpan> span;
  };
  // Spans count tokens and leave out the end: "two days" is word, blank, word, hence 0 to 3. The
  // hyphen in "twenty-one years" is a token of its own, which makes five. In "two  \n minutes" the
  // two blanks form one token, followed by the line break and another blank, so that is five as
  // well. "an" and "A" count as a quantity, but "hundred" on its own does not, and "while" is no
  // time unit.
  for (const Case& c : {Case{"two days", TokenSpan(0, 3)}, Case{"twenty-one years", TokenSpan(0, 5)},
                        Case{"twenty one years", TokenSpan(0, 5)}, Case{"3 weeks", TokenSpan(0, 3)},
                        Case{"an hour", TokenSpan(0, 3)}, Case{"A MONTH", TokenSpan(0, 3)},
                        Case{"two  \n minutes", TokenSpan(0, 5)}, Case{"a while", std::nullopt},
                        Case{"two", std::nullopt}, Case{"two ", std::nullopt}, Case{"days", std::nullopt},
                        Case{"hundred days", std::nullopt}, Case{"twodays", std::nullopt}, Case{"", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    // A named document, since the step is handed its tokens and source and both have to be alive
    // during the call.
    const Document doc = Document::from_phrase(c.text);
    // Starts at token 0, so a match must begin with the quantity; a text that does not match gives
    // an empty optional, which compares equal to std::nullopt.
    EXPECT_EQ(step.run(0, doc.tokens(), doc.source()), c.span);
  }
}

}  // namespace
}  // namespace corvel
