// The three built-in phrase maps: every row of the committed data files
// through the curated group built with the real word list, and the maps'
// own examples through the lint group, exact in span, kind, priority,
// message and suggestions.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/closed_compounds.h"
#include "corvel/core/linting/curated_group.h"
#include "corvel/core/linting/initialism_linter.h"
#include "corvel/core/linting/phrase_pair_corrections.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "fixture_dictionary.h"
#include "lint_rows.h"
#include "test_util.h"

namespace corvel {
namespace {

using testing::document_with;
using testing::expect_lints;
using testing::Expected;
using testing::replace;
using testing::Row;

// Checks the rules from two sides. Rows read from the data files become Case records, each written
// into a short sentence and linted by one curated group, where the result is looked up under the
// rule's own name because other rules may report on the same sentence. Hand-written rows instead
// go through a small group with a single rule on, so their expected lists are complete and an
// empty list means silence. The remaining tests switch rules off and on in a shared group, compare
// the phrase dispatcher with a plain longest match, and read descriptions.
std::shared_ptr<const MutableDictionary> curated() { return MutableDictionary::shared_curated(); }

// Each line of a data file, cut at its tabs.
std::vector<std::vector<std::string>> data_rows(const char* file) {
  // A file that can't be opened is recorded as a failure but doesn't stop the function: the loop
  // reads nothing and the caller gets an empty list.
  std::ifstream in(std::string(CORVEL_DATA_DIR) + "/" + file);
  EXPECT_TRUE(in) << file;
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    // Blank lines are dropped here because the callers read `row[0]` and `row[1]` without checking
    // the row's length.
    if (!line.empty()) rows.push_back(testing::split(line, '\t'));
  }
  return rows;
}

// A wrong form written into a sentence, the rule that must flag it and the
// replacements it must offer, in order.
struct Case {
  // Used both to find the rule in the group and to pick its lints out of the results.
  std::string rule;
  std::string phrase;
  std::vector<std::string> right;
  // Tells which of the group's two maps must hold the rule: `linters` when true, `expr_linters`
  // when false. Only the closed compounds set it.
  bool whole_text_rule;
};

std::vector<Case> cases_from_files() {
  std::vector<Case> cases;
  for (const auto& row : data_rows("initialisms.tsv")) {
    // Column 0 is the rule, column 1 the initialism, and every column from 2 on is an expansion,
    // kept in file order because the offered suggestions are compared in order.
    cases.push_back({row[0], row[1], {row.begin() + 2, row.end()}, false});
    // The expansions' first letters in the case of a lower-case match.
    for (std::string& r : cases.back().right) r[0] = static_cast<char>(std::tolower(r[0]));
  }
  for (const auto& row : data_rows("closed_compounds.tsv")) cases.push_back({row[0], row[1], {row[2]}, true});
  // Carried from row to row: a `rule` row sets it, and the `pair` and `set` rows below it belong
  // to that rule until the next `rule` row. The order of lines in the file therefore matters.
  std::string rule;
  for (const auto& row : data_rows("phrase_pairs.tsv")) {
    if (row[0] == "rule") rule = row[1];
    if (row[0] == "pair") cases.push_back({rule, row[1], {row[2]}, false});
    if (row[0] != "set") continue;
    // A `set` row lists wrong forms, then a `>` cell, then the replacements they share. The cells
    // `set`, `x`, `y`, `>`, `z` give two cases, `x` to `z` and `y` to `z`.
    std::vector<std::string> wrong, right;
    bool after = false;
    for (std::size_t i = 1; i < row.size(); ++i) {
      if (row[i] == ">") {
        after = true;
      } else {
        (after ? right : wrong).push_back(row[i]);
      }
    }
    // Each wrong form becomes a case of its own with the full list of replacements, so a failure
    // names the exact phrase.
    for (const std::string& w : wrong) cases.push_back({rule, w, right, false});
  }
  return cases;
}

TEST(PhraseMaps, EveryRowOfTheDataFilesIsFlaggedByItsOwnRule) {
  LintGroup group = LintGroup::build_curated(curated(), Dialect::American);
  const std::vector<Case> cases = cases_from_files();
  // Without this, data files that yield no rows would let the loop below pass with nothing tested.
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule + ": " + c.phrase);
    // Each rule sits in the map its calling form needs.
    EXPECT_TRUE(c.whole_text_rule ? group.linters.contains(c.rule) : group.expr_linters.contains(c.rule));
    // `Then ` is five chars long, so the phrase starts at 5 and ends at 5 plus its length; `any
    // body` would be 5 to 13. The word in front also keeps the phrase from opening the sentence.
    const std::string text = "Then " + c.phrase + " came.";
    const Document doc = document_with(text, *curated());
    RuleResults results = group.lints_by_rule(doc);
    // A rule that reported nothing gives an empty list here, which the size check turns into a
    // failure. That check is fatal, so the first case with a wrong count ends the whole test, and
    // `found[0]` is not read.
    const std::vector<Lint>& found = results[c.rule];
    ASSERT_EQ(found.size(), 1u);
    // The phrases are ASCII: a char per byte.
    EXPECT_EQ(found[0].span, Span(5, 5 + c.phrase.size()));
    std::vector<std::string> offered;
    // Collected in the order the lint holds them, since the comparison below is on order as well
    // as content.
    for (const Suggestion& s : found[0].suggestions) offered.push_back(chars_to_string(s.chars));
    EXPECT_EQ(offered, c.right);
  }
}

// The three maps merged into one group, with only `rule` on.
LintGroup maps_with_only(const std::string& rule) {
  LintGroup group = LintGroup::new_empty();
  // Each source function returns a complete group of its own. It is held in a local first and then
  // merged, so the final group holds the rules of all three maps.
  for (LintGroup (*source)() : {&PhrasePairCorrections::add_all, &ClosedCompounds::add_all, &InitialismLinter::add_all}) {
    LintGroup part = source();
    group.merge_from(part);
  }
  // Everything goes off after the merges and before the one rule goes on; with the last two steps
  // swapped, the chosen rule would be off too.
  LintGroupSettings::set_all(group, RuleState::Off);
  group.settings.set_rule(rule, true);
  return group;
}

TEST(PhraseMaps, OneRuleOffLeavesTheOthersOfItsMapWorking) {
  // Both names of a pair come from the same map: phrase pairs, closed compounds, then initialisms.
  // The document below has one mistake for each of the six rules.
  const std::pair<const char*, const char*> pairs[] = {
      {"Ado", "Bollocks"}, {"Anybody", "Anyhow"}, {"ByTheWay", "ToBeHonest"}};
  LintGroup group = LintGroup::build_curated(curated(), Dialect::American);
  const Document doc = document_with("Without further adieu, it's bullocks. Any body any how. Btw, tbh.", *curated());
  for (const auto& [off, on] : pairs) {
    SCOPED_TRACE(off);
    // Shows that the rule fires while it is on, so the silence checked after switching it off
    // means something.
    EXPECT_EQ(group.lints_by_rule(doc)[off].size(), 1u);
    group.settings.set_rule(off, false);
    RuleResults results = group.lints_by_rule(doc);
    // A silent rule may be absent from the results or present with an empty list; both are
    // accepted.
    EXPECT_FALSE(results.contains(off) && !results[off].empty());
    EXPECT_EQ(results[on].size(), 1u);
    // The group is shared by the three rounds, so the rule goes back on and the next pair starts
    // from the same settings.
    group.settings.set_rule(off, true);
  }
}

Expected initialism(std::size_t s, std::size_t e, std::vector<testing::Edit> edits) {
  return {s, e, LintKind::Miscellaneous, 127, "Try expanding this initialism.", std::move(edits)};
}
// `closed` is the lower-case compound quoted in the message, `text` the replacement in the case of
// the match. `Any Body` is reported as `anybody` but replaced with `AnyBody`.
Expected compound(std::size_t s, std::size_t e, const char* closed, const char* text) {
  return {s, e, LintKind::Miscellaneous, 31, std::string("Did you mean the closed compound `") + closed + "`?",
          {replace(text)}};
}

const std::string kAdo =
    "Don't confuse the French/German `adieu`, meaning `farewell`, with the English `ado`, meaning `fuss`.";
const std::string kBollocks = "The slang word for `nonsense` is `bollocks`. `Bullocks` are male cattle.";
const std::string kAwait = "`Await` and `for` are redundant when used together - use one or the other";
const std::string kScapegoat =
    "If you're referring someone is being blamed unfairly, write it as a single word: `scapegoat`.";

class PhraseMapExamples : public ::testing::TestWithParam<Row> {};

TEST_P(PhraseMapExamples, LintThroughTheGroup) {
  const Row& row = GetParam();
  const Document doc = document_with(row.text, *curated());
  // A fresh group for each row, so no setting carries over between rows.
  LintGroup group = maps_with_only(row.rule);
  expect_lints(group.lint(doc), row.lints, doc);
}

// The first letter of the match decides the first letter of the expansion, and the rest stays as
// stored: `Eli5` gives `Explain like i'm five` and `idk` gives `i don't know`. The last two rows
// show that an initialism inside a longer word is left alone.
INSTANTIATE_TEST_SUITE_P(
    Initialisms, PhraseMapExamples,
    ::testing::Values(
        Row{"AsFarAsIKnow", "AFAIK", {initialism(0, 5, {replace("As far as I know")})}},
        Row{"AsFarAsIKnow", "Afaik", {initialism(0, 5, {replace("As far as I know")})}},
        Row{"AsFarAsIKnow", "Well, afaik it works.", {initialism(6, 11, {replace("as far as I know")})}},
        Row{"InMyHumbleOpinion", "IMHO",
            {initialism(0, 4, {replace("In my humble opinion"), replace("In my honest opinion")})}},
        Row{"IDontKnow", "Idk", {initialism(0, 3, {replace("I don't know")})}},
        Row{"IDontKnow", "IDK", {initialism(0, 3, {replace("I don't know")})}},
        Row{"IDontKnow", "idk", {initialism(0, 3, {replace("i don't know")})}},
        Row{"ExplainLikeImFive", "Eli5", {initialism(0, 4, {replace("Explain like i'm five")})}},
        Row{"IfYouKnowYouKnow", "iykyk", {initialism(0, 5, {replace("if you know, you know")})}},
        Row{"ToBeHonest", "TBH", {initialism(0, 3, {replace("To be honest")})}},
        Row{"ByTheWay", "btws", {}}, Row{"ByTheWay", "abtw", {}}),
    [](const auto& info) { return testing::case_name(info.index, info.param.text); });

// Any run of whitespace between the parts counts, so two spaces widen the span from 8 to 9 and a
// newline matches as well, while a hyphen or comma does not. `key stoke` shows that the wrong form
// need not be the compound with a space put in.
INSTANTIATE_TEST_SUITE_P(
    ClosedCompounds, PhraseMapExamples,
    ::testing::Values(
        Row{"Anybody", "any body", {compound(0, 8, "anybody", "anybody")}},
        Row{"Anybody", "Any body", {compound(0, 8, "anybody", "Anybody")}},
        Row{"Anybody", "Any Body", {compound(0, 8, "anybody", "AnyBody")}},
        Row{"Anybody", "any  body", {compound(0, 9, "anybody", "anybody")}},
        Row{"Anybody", "any\nbody", {compound(0, 8, "anybody", "anybody")}},
        Row{"Anybody", "any-body", {}}, Row{"Anybody", "any, body", {}}, Row{"Anybody", "anybody", {}},
        Row{"Anybody", "many body", {}},
        Row{"Nonetheless", "none the less", {compound(0, 13, "nonetheless", "nonetheless")}},
        Row{"There", "the re", {compound(0, 6, "there", "there")}},
        Row{"Keystroke", "key stoke", {compound(0, 9, "keystroke", "keystroke")}},
        Row{"Keystroke", "key stroke", {}},
        // The last word opens a hyphenated word: no compound there.
        Row{"Myself", "I like my self-esteem.", {}}, Row{"There", "Before the re-election.", {}},
        Row{"Myself", "I like my self.", {compound(7, 14, "myself", "myself")}},
        // The phrase in some clauses, its first word alone in another, two
        // matches in one clause after one that a hyphen keeps out.
        Row{"Anybody", "Any body, many any, and any body.",
            {compound(0, 8, "anybody", "Anybody"), compound(24, 32, "anybody", "anybody")}},
        Row{"Myself", "My self-esteem, and my self and my self.",
            {compound(20, 27, "myself", "myself"), compound(32, 39, "myself", "myself")}}),
    [](const auto& info) { return testing::case_name(info.index, info.param.text); });

// Spacing is strict here, unlike in the closed compounds: two spaces or a newline in `further
// adieu` prevent a match. The span covers the whole phrase, including an article or mark that
// belongs to it, so `An escape goat` is replaced from 0 to 14 and its `An` becomes `A`.
INSTANTIATE_TEST_SUITE_P(
    PhrasePairs, PhraseMapExamples,
    ::testing::Values(
        Row{"Ado", "Further adieu", {{0, 13, LintKind::Eggcorn, 31, kAdo, {replace("Further ado")}}}},
        Row{"Ado", "FURTHER ADIEU", {{0, 13, LintKind::Eggcorn, 31, kAdo, {replace("FURTHER ADO")}}}},
        Row{"Ado", "further  adieu", {}}, Row{"Ado", "further\nadieu", {}},
        Row{"SeamToSeem",
            "I seam",
            {{0, 6, LintKind::Spelling, 31,
              "Did you mean `seem`? `Seam` refers to a line where two pieces of material are sewn together.",
              {replace("I seem")}}}},
        Row{"SubjunctiveWasToWere",
            "If only I was",
            {{0, 13, LintKind::Grammar, 31,
              "Use the subjunctive mood with `if only` or `I wish`. The correct form is `were`, not `was`.",
              {replace("If only I were")}}}},
        Row{"ScapeGoat", "An escape goat", {{0, 14, LintKind::Eggcorn, 31, kScapegoat, {replace("A scapegoat")}}}},
        Row{"ScapeGoat", "escape goat", {{0, 11, LintKind::Eggcorn, 31, kScapegoat, {replace("scapegoat")}}}},
        Row{"AwaitFor", "await for",
            {{0, 9, LintKind::Redundancy, 31, kAwait, {replace("await"), replace("wait for")}}}},
        Row{"PassersBy",
            "passer-bys",
            {{0, 10, LintKind::Grammar, 31, "The correct plural is `passersby` or `passers-by`.",
              {replace("passers-by")}}}},
        Row{"PassersBy", "passer - bys", {}},
        Row{"Bollocks", "bullocks!", {{0, 9, LintKind::Spelling, 31, kBollocks, {replace("bollocks!")}}}},
        Row{"Bollocks", "bullocks", {}},
        Row{"Bollocks", "it's bullocks", {{0, 13, LintKind::Spelling, 31, kBollocks, {replace("it's bollocks")}}}},
        Row{"Bollocks", "it\u2019s bullocks", {}},
        Row{"MakeDoWith",
            "make due with",
            {{0, 13, LintKind::Miscellaneous, 31, "Use `do` instead of `due` when referring to a resource scarcity.",
              {replace("make do with")}}}},
        Row{"MakeItSeem",
            "made it seemed",
            {{0, 14, LintKind::Miscellaneous, 31, "Don't inflect `seem` in `make it seem`.",
              {replace("made it seem")}}}}),
    [](const auto& info) { return testing::case_name(info.index, info.param.text); });

// The phrases tried only at their first word match where a longest-of over
// all of them does, the same tokens, at every cursor.
TEST(PhraseMaps, WrongPhrasesMatchAsTheLongestOfAll) {
  // The phrases overlap on purpose: several share a first word, `to big for` and `to big to fail`
  // part only at the third word, and `whole entire` also occurs inside `a whole entire`.
  const std::vector<std::string> phrases = {"a lot worst", "alot worst", "a whole entire", "whole entire",
                                            "it's bullocks", "bullocks!", "to big for", "to big to fail",
                                            "worse-case scenario", "worse case scenario", "worse-case-scenario"};
  // Builds a new set of expressions on each call, so the two matchers compared below each get
  // their own.
  auto boxes = [&] {
    std::vector<ExprBox> out;
    for (const std::string& p : phrases) out.push_back(box(FixedPhrase::of_text(p)));
    return out;
  };
  const PhraseCorrectionLinter::WrongPhrases dispatched(boxes());
  const LongestOf all(boxes());
  for (const char* text : {"A lot worst, a whole entire day: IT'S BULLOCKS! it\u2019s bullocks", "to big to fail",
                           "the worse-case scenario and a worse case scenario", "to  big for, alot worst"}) {
    SCOPED_TRACE(text);
    const Document doc = document_with(text, *curated());
    // The range includes the cursor one past the last token, where both matchers must also agree.
    for (std::size_t c = 0; c <= doc.tokens().size(); ++c) {
      EXPECT_EQ(dispatched.run(c, doc.tokens(), doc.source()), all.run(c, doc.tokens(), doc.source())) << c;
    }
  }
}

// The compound is looked up in `linters` and the other two in `expr_linters`, the same split that
// `whole_text_rule` records.
TEST(PhraseMaps, RulesDescribeThemselves) {
  LintGroup group = LintGroup::build_curated(curated(), Dialect::American);
  EXPECT_EQ(group.expr_linters.at("IDontKnow")->description(), "Expands an initialism.");
  EXPECT_EQ(group.linters.at("Anybody")->description(),
            "Looks for incorrect spacing inside the closed compound `anybody`.");
  EXPECT_EQ(group.expr_linters.at("Ado")->description(), "Corrects `adieu` to `ado`.");
}

}  // namespace
}  // namespace corvel
