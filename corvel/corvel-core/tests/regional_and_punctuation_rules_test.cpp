// The regional-word, former-place-name, comma, ellipsis and capital-"I"
// rules through the lint group: exact spans, kinds, priorities, messages
// and suggestions in order, and the dialect reaching `Regionalisms` from
// the curated group's build.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "corvel/core/linting/capitalize_personal_pronouns.h"
#include "corvel/core/linting/comma_fixes.h"
#include "corvel/core/linting/curated_group.h"
#include "corvel/core/linting/ellipsis_length.h"
#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/regionalisms.h"
#include "corvel/core/linting/update_place_names.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "lint_rows.h"
#include "fixture_dictionary.h"
#include "test_util.h"

namespace corvel {
namespace {

using testing::Edit;
using testing::Expected;
using testing::expect_lints;
using testing::insert;
using testing::kRemove;
using testing::replace;

using testing::Row;

// Keeps the order given, which is the order the suggestions must have. An empty list means a lint
// without suggestions.
std::vector<Edit> replacements(std::initializer_list<const char*> texts) {
  std::vector<Edit> out;
  for (const char* t : texts) out.push_back(replace(t));
  return out;
}

// Regionalisms: the long message names the one word to use instead, as the
// table writes it (`instead`, when the suggestion's case differs).
Expected regional(std::size_t s, std::size_t e, const std::string& word, const char* dialect,
                  std::initializer_list<const char*> suggestions, const char* instead = nullptr) {
  std::string message = "`" + word + "` isn't used in " + dialect + " English.";
  // Only a single suggestion adds the second sentence. "petrol", with two, and "prepone", with
  // none, keep the short message. For "LORRY" the suggestion is "TRUCK" while the message says
  // "truck", so that row passes `instead`.
  if (suggestions.size() == 1) message += " Use `" + std::string(instead ? instead : *suggestions.begin()) + "` instead.";
  return {s, e, LintKind::Regionalism, 64, message, replacements(suggestions)};
}
// UpdatePlaceNames, with the year of the renaming or without one (0).
Expected place(std::size_t s, std::size_t e, const char* current, int year) {
  // A year of 0 selects the message without a date. Bombay, with 1995, gives "This place has been
  // officially known as 'Mumbai' since 1995"; Canton, with 0, gives "This place is now officially
  // known as 'Guangzhou'".
  const std::string message = year > 0 ? std::string("This place has been officially known as '") + current +
                                             "' since " + std::to_string(year)
                                       : std::string("This place is now officially known as '") + current + "'";
  return {s, e, LintKind::WordChoice, 31, message, {replace(current)}};
}

// These three strings must stay above the rows that use them: objects in one file are initialized
// in order, and the rows copy the text at startup. A comma with several errors joins its messages
// with a space, in the order kM2, kM1, kM3.
const std::string kM1 = "Avoid East Asian commas in English contexts.";
const std::string kM2 = "Don't use a space before a comma.";
const std::string kM3 = "Use a space after a comma.";
// The edit is taken by value and moved, so a row can pass a fresh insert or replace as well as the
// shared kRemove.
Expected comma(std::size_t s, std::size_t e, Edit edit, const std::string& message) {
  return {s, e, LintKind::Punctuation, 32, message, {std::move(edit)}};
}
// The fix is three dots whatever the length found, so two dots and ten thousand get the same
// suggestion.
Expected ellipsis(std::size_t s, std::size_t e) {
  return {s, e, LintKind::Formatting, 31, "Horizontal ellipsis must have 3 dots.", {replace("...")}};
}
Expected pronoun(std::size_t s, std::size_t e, const char* fixed) {
  return {s, e, LintKind::Capitalization, 31, "The first-person singular subject pronoun must be capitalized.",
          {replace(fixed)}};
}

// Short names for the rows below. Rows that name no dialect expect the American messages, so the
// row type's default matters to them.
constexpr Dialect kBritish = Dialect::British, kCanadian = Dialect::Canadian, kAustralian = Dialect::Australian,
                  kIndian = Dialect::Indian;

// The regional rows, each under the dialect it is checked for.
const std::vector<Row> kRegionalRows = {
    {"Regionalisms", "lorry", {regional(0, 5, "lorry", "American", {"truck"})}},
    // The matched word is named in small letters; the suggestion copies its
    // case.
    {"Regionalisms", "Lorry", {regional(0, 5, "lorry", "American", {"Truck"}, "truck")}},
    {"Regionalisms", "LORRY", {regional(0, 5, "lorry", "American", {"TRUCK"}, "truck")}},
    // Two words of the dialect for the thing: the short message, both.
    {"Regionalisms", "petrol", {regional(0, 6, "petrol", "American", {"gas", "gasoline"})}},
    // The first row that matches decides: "petrol" comes before "petrol
    // station".
    {"Regionalisms", "petrol station", {regional(0, 6, "petrol", "American", {"gas", "gasoline"})}},
    {"Regionalisms", "We filled the car with petrol.", {regional(23, 29, "petrol", "American", {"gas", "gasoline"})}},
    {"Regionalisms", "prepone", {regional(0, 7, "prepone", "American", {})}},
    {"Regionalisms", "updations", {regional(0, 9, "updations", "American", {})}},
    {"Regionalisms", "updation", {regional(0, 8, "updation", "American", {"update", "updates"})}},
    {"Regionalisms", "Britisher", {regional(0, 9, "britisher", "American", {"Brit"})}},
    {"Regionalisms", "Bharat", {regional(0, 6, "bharat", "American", {"India"})}},
    {"Regionalisms", "aubergine", {regional(0, 9, "aubergine", "American", {"eggplant"})}},
    // Words the dialect uses, and words only ever offered.
    {"Regionalisms", "eggplant", {}},
    {"Regionalisms", "cooler", {}},
    {"Regionalisms", "truck", {}},
    {"Regionalisms", "rv", {}},
    {"Regionalisms", "India", {}},
    {"Regionalisms", "the caravan and the tap", {}},
    // A two-word row, and one whose words stand on two lines.
    {"Regionalisms", "a light globe", {regional(2, 13, "light globe", "American", {"light bulb"})}},
    {"Regionalisms", "gas\nstation", {regional(0, 11, "gas station", "British", {"petrol station"})}, kBritish},
    {"Regionalisms", "sidewalk", {regional(0, 8, "sidewalk", "British", {"pavement"})}, kBritish},
    // Of the two "rv" rows the first decides.
    {"Regionalisms", "rv", {regional(0, 2, "rv", "British", {"campervan"})}, kBritish},
    {"Regionalisms", "lorry", {}, kBritish},
    {"Regionalisms", "fanny pack", {regional(0, 10, "fanny pack", "British", {})}, kBritish},
    {"Regionalisms", "fanny pack", {regional(0, 10, "fanny pack", "Australian", {"bum bag"})}, kAustralian},
    {"Regionalisms", "gas station", {}, kCanadian},
    {"Regionalisms", "eggplant", {regional(0, 8, "eggplant", "Indian", {"brinjal"})}, kIndian},
    {"Regionalisms", "Bharat", {}, kIndian},
};

// Spans count characters, not bytes: "Königsberg" runs from 28 to 38 although "ö" takes two bytes.
// A space before a comma belongs to the span, so "Hello ,world" flags 5 to 7 and one edit mends
// both sides, while "Hello , world" only drops the space at 5. Place names match by exact case, so
// "bombay" and "Upper volta" pass. A number, a line break or a "☃" next to the comma gives no
// finding. The pronoun rule needs the straight apostrophe and small letters after it.
const std::vector<Row> kRows = {
    // UpdatePlaceNames.
    {"UpdatePlaceNames", "Bombay", {place(0, 6, "Mumbai", 1995)}},
    {"UpdatePlaceNames", "Canton", {place(0, 6, "Guangzhou", 0)}},
    {"UpdatePlaceNames", "bombay", {}},
    {"UpdatePlaceNames", "BOMBAY", {}},
    {"UpdatePlaceNames", "Leningrad", {place(0, 9, "Saint Petersburg", 1991)}},
    {"UpdatePlaceNames", "Petrograd", {place(0, 9, "Saint Petersburg", 1991)}},
    {"UpdatePlaceNames", "We flew from Upper Volta to Königsberg.",
     {place(13, 24, "Burkina Faso", 1984), place(28, 38, "Kaliningrad", 1946)}},
    {"UpdatePlaceNames", "Upper volta", {}},
    // CommaFixes: one row of its table each, in order.
    {"CommaFixes", "Hello , world", {comma(5, 6, kRemove, kM2)}},
    {"CommaFixes", "red ， green", {comma(3, 5, replace(","), kM2 + " " + kM1)}},
    {"CommaFixes", "red,green", {comma(3, 4, insert(" "), kM3)}},
    {"CommaFixes", "Hello ,world", {comma(5, 7, replace(", "), kM2 + " " + kM3)}},
    {"CommaFixes", "red ，green", {comma(3, 5, replace(", "), kM2 + " " + kM1 + " " + kM3)}},
    {"CommaFixes", "red，green", {comma(3, 4, replace(", "), kM1 + " " + kM3)}},
    {"CommaFixes", "red、green", {comma(3, 4, replace(", "), kM1 + " " + kM3)}},
    {"CommaFixes", "red、 green", {comma(3, 4, replace(","), kM1)}},
    {"CommaFixes", "red， green", {comma(3, 4, replace(","), kM1)}},
    // At the very ends of the text; next to a char no other token takes.
    {"CommaFixes", "，red", {comma(0, 1, replace(","), kM1)}},
    {"CommaFixes", "red，", {comma(3, 4, replace(","), kM1)}},
    {"CommaFixes", "☃，red", {}},
    {"CommaFixes", "red，☃", {}},
    {"CommaFixes", "red, 5", {}},
    {"CommaFixes", "1,000", {}},
    {"CommaFixes", "red , 5", {}},
    {"CommaFixes", "red, green", {}},
    {"CommaFixes", "red ,\ngreen", {}},
    // EllipsisLength.
    {"EllipsisLength", "..", {ellipsis(0, 2)}},
    {"EllipsisLength", "....", {ellipsis(0, 4)}},
    {"EllipsisLength", "Wait.. what", {ellipsis(4, 6)}},
    {"EllipsisLength", "...", {}},
    {"EllipsisLength", "…", {}},
    {"EllipsisLength", ". . .", {}},
    // CapitalizePersonalPronouns.
    {"CapitalizePersonalPronouns", "i", {pronoun(0, 1, "I")}},
    {"CapitalizePersonalPronouns", "so i left", {pronoun(3, 4, "I")}},
    {"CapitalizePersonalPronouns", "i'll", {pronoun(0, 4, "I'll")}},
    {"CapitalizePersonalPronouns", "i'm i'd i've",
     {pronoun(0, 3, "I'm"), pronoun(4, 7, "I'd"), pronoun(8, 12, "I've")}},
    {"CapitalizePersonalPronouns", "i'd've", {pronoun(0, 6, "I'd've")}},
    {"CapitalizePersonalPronouns", "I", {}},
    {"CapitalizePersonalPronouns", "I'll", {}},
    {"CapitalizePersonalPronouns", "I'm", {}},
    {"CapitalizePersonalPronouns", "i'M", {}},
    {"CapitalizePersonalPronouns", "i’ll", {}},
    {"CapitalizePersonalPronouns", "in", {}},
};

// Used by the tests that sweep over the rules. A rule added here must also be inserted in
// group_with_only, and must be one the curated group switches on.
const char* const kRules[] = {"CapitalizePersonalPronouns", "CommaFixes", "EllipsisLength", "Regionalisms",
                              "UpdatePlaceNames"};

// A group holding the five rules, only `rule` on.
LintGroup group_with_only(const std::string& rule, Dialect dialect) {
  // Starting from an empty group means no other rule can add findings to a row.
  LintGroup group = LintGroup::new_empty();
  group.insert_linter("CapitalizePersonalPronouns", std::make_unique<CapitalizePersonalPronouns>());
  group.insert_linter("CommaFixes", std::make_unique<CommaFixes>());
  group.insert_linter("EllipsisLength", std::make_unique<EllipsisLength>());
  // This is the one rule here that depends on the dialect, which it takes when it is built.
  group.insert_linter("Regionalisms", std::make_unique<Regionalisms>(dialect));
  // This rule goes into the group's separate set of expression linters, so later checks look it up
  // in `expr_linters` and not in `linters`.
  group.insert_expr_linter("UpdatePlaceNames", std::make_unique<UpdatePlaceNames>());
  // The order matters: switching everything off after set_rule would silence the rule under test,
  // and rows that expect no finding would pass for the wrong reason.
  LintGroupSettings::set_all(group, RuleState::Off);
  group.settings.set_rule(rule, true);
  return group;
}

// The row's index goes into the name because texts such as "rv" and "fanny pack" occur in several
// rows, and gtest needs each name in a suite to be unique.
std::string row_name(const ::testing::TestParamInfo<Row>& info) {
  return std::string(info.param.rule) + "_" + testing::case_name(info.index, info.param.text);
}

class RegionalAndPunctuationRules : public ::testing::TestWithParam<Row> {};

// Linting goes through the group, so the switch in the settings is tested along with the rule. An
// empty list in the row means the rule must stay silent.
TEST_P(RegionalAndPunctuationRules, LintsThroughTheGroup) {
  const Row& row = GetParam();
  const Document doc = Document::from_phrase(row.text);
  LintGroup group = group_with_only(row.rule, row.dialect);
  expect_lints(group.lint(doc), row.lints, doc);
}

// The prefixes Regional and Table keep the two sets of rows apart, so equal row indexes don't
// clash.
INSTANTIATE_TEST_SUITE_P(Regional, RegionalAndPunctuationRules, ::testing::ValuesIn(kRegionalRows), row_name);
INSTANTIATE_TEST_SUITE_P(Table, RegionalAndPunctuationRules, ::testing::ValuesIn(kRows), row_name);

// The group as the proofing service builds it, for each row's dialect: the
// dialect given to the build is the one the rule checks for, and the words
// carry the real dictionary's records.
class RegionalismsInTheCuratedGroup : public ::testing::TestWithParam<Row> {};

TEST_P(RegionalismsInTheCuratedGroup, FollowTheBuildsDialect) {
  const Row& row = GetParam();
  // One dictionary serves both the group and the document, so the words of the text carry the
  // records that the group was built with.
  const auto dictionary = MutableDictionary::shared_curated();
  // Unlike group_with_only, this hands the dialect to the build and not to the rule. If the build
  // dropped it, the British, Australian and Indian rows would fail.
  LintGroup group = LintGroup::build_curated(dictionary, row.dialect);
  // The curated group brings other rules that could flag these texts as well, so they are switched
  // off before the one under test is switched on.
  LintGroupSettings::set_all(group, RuleState::Off);
  group.settings.set_rule("Regionalisms", true);
  const Document doc = testing::document_with(row.text, *dictionary);
  expect_lints(group.lint(doc), row.lints, doc);
}

INSTANTIATE_TEST_SUITE_P(Regional, RegionalismsInTheCuratedGroup, ::testing::ValuesIn(kRegionalRows), row_name);

// Looks at the build as it comes, before settings are touched: the rules must be present, each in
// its own set, and on by default.
TEST(RegionalAndPunctuationRules, TheCuratedGroupHoldsThemOn) {
  LintGroup group = LintGroup::build_curated(MutableDictionary::shared_curated(), Dialect::American);
  for (const char* rule : {"CapitalizePersonalPronouns", "CommaFixes", "EllipsisLength", "Regionalisms"})
    EXPECT_TRUE(group.linters.contains(rule)) << rule;
  EXPECT_TRUE(group.expr_linters.contains("UpdatePlaceNames"));
  // at() throws for a rule without a recorded state, so a rule that was never registered in the
  // settings fails too.
  for (const char* rule : kRules) EXPECT_EQ(group.settings.states().at(rule), RuleState::On) << rule;
}

TEST(RegionalAndPunctuationRules, BareTextGivesNothingButALoneEastAsianComma) {
  // Runs every rule over texts with hardly a word to work on, where looking at a neighbouring
  // token could run off either end. The plain comma and the three dots are correct already and
  // must stay unflagged.
  for (const char* rule : kRules) {
    for (const char* text : {"", " ", "     ", "\n\n", ",", "..."}) {
      // Names the rule and the text in a failure, since the nested loops share the same checks.
      SCOPED_TRACE(std::string(rule) + " on «" + text + "»");
      const Document doc = Document::from_phrase(text);
      EXPECT_TRUE(group_with_only(rule, Dialect::American).lint(doc).empty());
    }
    for (const char* text : {"，", "、"}) {
      SCOPED_TRACE(std::string(rule) + " on «" + text + "»");
      const Document doc = Document::from_phrase(text);
      const std::vector<Lint> lints = group_with_only(rule, Dialect::American).lint(doc);
      if (std::string(rule) == "CommaFixes") {
        // With nothing on either side there is no spacing to mend, so the edit is a bare "," and
        // the message is kM1 alone.
        expect_lints(lints, {comma(0, 1, replace(","), kM1)}, doc);
      } else {
        EXPECT_TRUE(lints.empty());
      }
    }
  }
}

// A long run must reach the rule as a single token. If it were split, the rule could report many
// findings in place of the one from 0 to 10000.
TEST(RegionalAndPunctuationRules, TenThousandPeriodsAreOneEllipsis) {
  const Document doc = Document::from_phrase(std::string(10000, '.'));
  // Checked apart from the lints, so a failure tells whether the parsing or the rule went wrong.
  ASSERT_EQ(doc.tokens().size(), 1u);
  for (const char* rule : kRules) {
    SCOPED_TRACE(rule);
    const std::vector<Lint> lints = group_with_only(rule, Dialect::American).lint(doc);
    if (std::string(rule) == "EllipsisLength") {
      expect_lints(lints, {ellipsis(0, 10000)}, doc);
    } else {
      // The long run must not set off the comma, pronoun, regional or place-name rules.
      EXPECT_TRUE(lints.empty());
    }
  }
}

TEST(RegionalAndPunctuationRules, TheRegionalTableHasItsRows) {
  const auto table = Regionalisms::table();
  // Exact counts catch a row lost or added by accident, so a deliberate change to the table means
  // changing them here. The first and last words pin both ends.
  ASSERT_EQ(table.size(), 85u);
  EXPECT_EQ(table.front().word, "aubergine");
  EXPECT_EQ(table.back().word, "windshield");
  // The rows only ever offered are never searched for.
  std::size_t searched = 0;
  // A flag of 0 marks a row whose word is searched for. With 64 of those among 85 rows, the other
  // 21 only supply suggestions.
  for (const auto& row : table) searched += row.search_flag == 0 ? 1 : 0;
  EXPECT_EQ(searched, 64u);
}

TEST(RegionalAndPunctuationRules, Descriptions) {
  // Holds four of the five rules; the place-name rule is checked on its own below because it sits
  // in `expr_linters`.
  const std::map<std::string, std::string> expected = {
      {"CapitalizePersonalPronouns",
       "Forgetting to capitalize personal pronouns, like \"I\" or \"I'm\" is one of the most common errors. This rule "
       "helps with that."},
      {"CommaFixes",
       "Fix common comma errors such as no space after, erroneous space before, etc., Asian commas instead of English "
       "commas, etc."},
      {"EllipsisLength", "Make sure you have the correct number of dots in your ellipsis."},
      {"Regionalisms", "Regionalisms"},
  };
  // Which rule is on makes no difference here: the group holds all five, and descriptions are read
  // without linting.
  LintGroup group = group_with_only("CommaFixes", Dialect::American);
  for (const auto& [name, text] : expected) EXPECT_EQ(group.linters.at(name)->description(), text) << name;
  EXPECT_EQ(group.expr_linters.at("UpdatePlaceNames")->description(),
            "This rule looks for deprecated place names and offers to update them.");
}

}  // namespace
}  // namespace corvel
