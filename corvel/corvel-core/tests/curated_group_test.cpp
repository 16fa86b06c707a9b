// The curated group as the proofing service builds it, from the real
// built-in data, so broken built-in data fails here and never in a user's
// session; and the registration step every named rule goes through.

#include "corvel/core/linting/curated_group.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "fixture_dictionary.h"

namespace corvel {
namespace {

using testing::document_with;

// The named rules that start off, and those that are handed the dialect.
const std::set<std::string> kOffByDefault = {"AnotherThinkComing", "BoringWords",     "MissingPreposition",
                                             "NoOxfordComma",      "PossessiveNoun",  "SpelledNumbers",
                                             "ViciousCircleOrCycle", "ViciousCycle"};
const std::set<std::string> kDialectRules = {"AnA", "FedUpWith", "HaveTakeALook", "InOnTheCards", "Regionalisms",
                                             "SpellCheck"};

std::set<std::string> rule_names(const LintGroup& group) {
  std::set<std::string> names;
  for (const auto& [name, rule] : group.linters) names.insert(name);
  for (const auto& [name, rule] : group.expr_linters) names.insert(name);
  return names;
}

std::shared_ptr<const MutableDictionary> curated() { return MutableDictionary::shared_curated(); }

TEST(CuratedGroup, EveryRuleHasOneNameAndItsDefaultState) {
  LintGroup group = LintGroup::build_curated(curated(), Dialect::American);
  // A name in both maps would be one name for two rules.
  for (const auto& [name, rule] : group.linters) EXPECT_FALSE(group.expr_linters.contains(name)) << name;
  // The whole-document named rules were not refused for a name that a
  // source took first, and the sources made it in.
  for (const char* name : {"AdjectiveOfA", "DiscourseMarkers", "LongSentences", "NoFrenchSpaces", "NoOxfordComma",
                           "OxfordComma", "RepeatedWords", "SentenceCapitalization", "Spaces", "UseTitleCase",
                           "SpellCheck"})
    EXPECT_TRUE(group.linters.contains(name)) << name;
  for (const char* name : {"AdjectiveDoubleDegree", "DayAndAge", "FleshOutVsFullFledged", "MultipleSequentialPronouns",
                           "PronounInflectionBe", "RedundantAdditiveAdverbs", "ThenThan"})
    EXPECT_TRUE(group.expr_linters.contains(name)) << name;
  EXPECT_FALSE(group.expr_linters.empty());

  const std::set<std::string> names = rule_names(group);
  for (const std::string& name : names) {
    auto state = group.settings.states().find(name);
    ASSERT_NE(state, group.settings.states().end()) << name << " has no state";
    EXPECT_EQ(state->second, kOffByDefault.contains(name) ? RuleState::Off : RuleState::On) << name;
  }
  // No state is recorded for a rule the group does not hold.
  for (const auto& [name, state] : group.settings.states()) EXPECT_TRUE(names.contains(name)) << name;
}

TEST(CuratedGroup, TheDialectReachesOnlyTheRulesThatTakeIt) {
  LintGroup american = LintGroup::build_curated(curated(), Dialect::American);
  LintGroup british = LintGroup::build_curated(curated(), Dialect::British);
  ASSERT_EQ(rule_names(american), rule_names(british));
  EXPECT_EQ(american.settings.states(), british.settings.states());

  const Document doc = document_with("the colour of the color in paris. a Title Of a heading", *curated());
  const RuleResults from_american = american.lints_by_rule(doc);
  const RuleResults from_british = british.lints_by_rule(doc);
  std::set<std::string> differing;
  for (const std::string& name : rule_names(american)) {
    auto a = from_american.find(name);
    auto b = from_british.find(name);
    const bool same = (a == from_american.end()) == (b == from_british.end()) &&
                      (a == from_american.end() || a->second == b->second);
    if (!same) differing.insert(name);
  }
  // "colour" is wrong only in American English and "color" only in British.
  EXPECT_EQ(differing, std::set<std::string>{"SpellCheck"});
  for (const std::string& name : differing) EXPECT_TRUE(kDialectRules.contains(name)) << name;
}

TEST(CuratedGroup, BuildsAreIndependentAndKeepNoReferenceOfTheirOwn) {
  auto dictionary = std::make_shared<const MutableDictionary>(*curated());
  const long alone = dictionary.use_count();
  std::optional<LintGroup> first = LintGroup::build_curated(dictionary, Dialect::American);
  const long with_one = dictionary.use_count();
  EXPECT_GT(with_one, alone);  // the rules that look words up hold it
  LintGroup second = LintGroup::build_curated(dictionary, Dialect::American);
  EXPECT_EQ(dictionary.use_count() - with_one, with_one - alone);

  first.reset();
  EXPECT_EQ(dictionary.use_count() - alone, with_one - alone);
  const Document doc = document_with("She recieved the letter.", *dictionary);
  const std::vector<Lint> lints = second.lint(doc);
  ASSERT_EQ(lints.size(), 1u);
  EXPECT_EQ(lints[0].span, Span(4, 12));
}

// Matches nothing; only its identity matters here.
class NeverExpr : public Expr {
public:
  std::optional<TokenSpan> run(std::size_t, TokenSlice, CharSlice) const override { return std::nullopt; }
};

class NamedExprRule : public ExprLinter {
public:
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice, CharSlice) const override { return std::nullopt; }

private:
  NeverExpr expr_;
};

// Counts how many of its kind are alive, to show a refused rule is dropped.
class CountedRule : public Linter {
public:
  explicit CountedRule(int* alive) : alive_(alive) { ++*alive_; }
  ~CountedRule() override { --*alive_; }
  std::vector<Lint> lint(const Document&) override { return {}; }
  std::string description() const override { return "Nothing."; }

private:
  int* alive_;
};

TEST(CuratedGroup, ATakenNameKeepsTheEarlierRuleAndRecordsTheNewDefault) {
  struct Case {
    const char* label;
    bool earlier_is_expr;
    RuleState earlier_state;
    bool new_default;
  };
  for (const Case& c : {Case{"taken by an expression rule that is on", true, RuleState::On, false},
                        Case{"taken by a whole-document rule that is off", false, RuleState::Off, true}}) {
    SCOPED_TRACE(c.label);
    int alive = 0;  // before the group: its rules count down here as they go
    LintGroup group = LintGroup::new_empty();
    const void* earlier = nullptr;
    if (c.earlier_is_expr) {
      auto rule = std::make_unique<NamedExprRule>();
      earlier = rule.get();
      group.insert_expr_linter("Taken", std::move(rule));
    } else {
      auto rule = std::make_unique<CountedRule>(&alive);
      earlier = rule.get();
      group.insert_linter("Taken", std::move(rule));
    }
    group.settings.set_rule("Taken", c.earlier_state == RuleState::On);
    const int alive_before = alive;

    register_named_rule(group, "Taken", std::unique_ptr<Linter>(std::make_unique<CountedRule>(&alive)), c.new_default);

    EXPECT_EQ(alive, alive_before);  // the new rule is gone already
    if (c.earlier_is_expr) {
      EXPECT_FALSE(group.linters.contains("Taken"));
      EXPECT_EQ(group.expr_linters.at("Taken").get(), earlier);
    } else {
      EXPECT_EQ(group.linters.at("Taken").get(), earlier);
    }
    EXPECT_EQ(group.settings.states().at("Taken"), c.new_default ? RuleState::On : RuleState::Off);
  }
}

TEST(CuratedGroup, AFreeNameTakesTheRuleIntoTheMapOfItsKind) {
  int alive = 0;  // before the group: its rules count down here as they go
  LintGroup group = LintGroup::new_empty();
  register_named_rule(group, "Whole", std::unique_ptr<Linter>(std::make_unique<CountedRule>(&alive)), false);
  register_named_rule(group, "Matched", std::unique_ptr<ExprLinter>(std::make_unique<NamedExprRule>()), true);
  EXPECT_TRUE(group.linters.contains("Whole"));
  EXPECT_TRUE(group.expr_linters.contains("Matched"));
  EXPECT_FALSE(group.settings.is_enabled("Whole"));
  EXPECT_TRUE(group.settings.is_enabled("Matched"));
  EXPECT_EQ(alive, 1);
}


// How each rule is called: an expression rule run chunk by chunk (with or
// without looking at the tokens around its match), or a whole-document
// rule. A rule not built yet is passed over; each joins as it lands.
const char* const kMatchOnly[] = {"EverEvery", "IfWouldve", "ThoughThought"};
const char* const kWithContext[] = {
    "BeWorried",        "BehindTheScenes", "DayAndAge",          "DespiteItIs",  "DisjointPrefixes",
    "DoMistake",        "FleshOutVsFullFledged", "ModalBeAdjective", "NorModalPronoun", "NotOnlyInversion",
    "OldestInTheBook",  "OneOfTheSingular", "OrthographicConsistency", "PossessiveYour", "PronounVerbAgreement",
    "QuantifierNumeralConflict", "ReasonForDoing", "RiseTheRanks", "TakeALookTo", "ThePointFor",
    "WhomSubjectOfVerb"};
const char* const kWholeDocument[] = {"PluralDecades", "BestOfAllTime", "MultipleFrequencyAdverbs", "Damages",
                                      "PossessiveNoun", "Regionalisms", "InOnTheCards", "SubjectPronoun",
                                      "HaveTakeALook", "FindFine"};

TEST(CuratedGroup, EachRuleIsKeptInTheMapOfItsCallingForm) {
  LintGroup group = LintGroup::build_curated(curated(), Dialect::American);
  for (const char* name : kMatchOnly) EXPECT_TRUE(group.expr_linters.contains(name)) << name;
  for (const char* name : kWithContext) {
    if (group.linters.contains(name)) ADD_FAILURE() << name << " is kept as a whole-document rule";
  }
  for (const char* name : {"BeWorried", "DoMistake", "ModalBeAdjective", "TakeALookTo"})
    EXPECT_TRUE(group.expr_linters.contains(name)) << name;
  for (const char* name : kWholeDocument) {
    if (group.expr_linters.contains(name)) ADD_FAILURE() << name << " is kept as an expression rule";
  }
}

TEST(CuratedGroup, TheRulesThatLookAroundTheirMatchAreHandedItsContext) {
  // Each text is one the rule matches and would lint if it saw nothing
  // past the match; the tokens after it clear it.
  const std::pair<const char*, const char*> rows[] = {
      {"BeWorried", "we are worry-free"},
      {"DoMistake", "Did these mistakes matter"},
      {"TakeALookTo", "take a look to see"},
      {"ModalBeAdjective", "could kind of"},
  };
  LintGroup group = LintGroup::build_curated(curated(), Dialect::American);
  LintGroupSettings::set_all(group, RuleState::Off);
  for (const auto& [name, text] : rows) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(group.expr_linters.contains(name));
    const Document doc = document_with(text, *curated());
    const ExprLinter& rule = *group.expr_linters.at(name);
    EXPECT_EQ(run_expr_linter(rule, doc, ExprScope::Clause, MatchContextUse::None).size(), 1u);
    group.settings.set_rule(name, true);
    EXPECT_TRUE(group.lint(doc).empty());
    group.settings.set_rule(name, false);
  }
}

}  // namespace
}  // namespace corvel
