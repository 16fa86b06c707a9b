// Rules built from rule texts: the order in which the builder checks a
// text, and the lints the built rule gives.

#include <gtest/gtest.h>

#include "corvel/core/document/document.h"
#include "corvel/core/linting/linter.h"
#include "corvel/core/rulelang/parser.h"
#include "corvel/core/rulelang/rule_linter.h"

namespace corvel {
namespace {

// A rule text of the given expression lines and variable lines.
std::string rule_text(std::string_view exprs, std::string_view lets) {
  // Both halves get their line break here, so callers pass lines without a final one. An empty
  // second half leaves a blank line, which the parser passes over: with "expr main @nowhere" the
  // text is that line and one empty line.
  return std::string(exprs) + "\n" + std::string(lets) + "\n";
}

// The three variables a rule cannot be built without; `kind` and `strategy` may be left out. There
// is no final line break, so rows that add a variable start their addition with one.
constexpr const char* kLets =
    "let message \"m\"\nlet description \"d\"\nlet becomes \"x\"";

// The text is an owned string, unlike the other two members, because rows put it together at run
// time and a pointer into such a temporary would dangle.
struct BuildErrorCase {
  const char* name;
  std::string text;
  const char* expected;
};

// Prints the name alone, since the texts run over several lines; the assertion in the test adds
// the text when it is needed.
void PrintTo(const BuildErrorCase& c, std::ostream* os) { *os << c.name; }

class BuildError : public ::testing::TestWithParam<BuildErrorCase> {};

TEST_P(BuildError, Reports) {
  auto built = rulelang_linter_from_text(GetParam().text);
  ASSERT_FALSE(built) << GetParam().text;
  // Comparing the debug form lets one column cover kinds with a payload, such as
  // UnableToResolveExpr("nowhere"), and kinds without.
  EXPECT_EQ(built.failure().debug(), GetParam().expected);
}

// Rows with two faults fix the order of the checks, which is the builder's and not that of the
// lines. In "StrategyBeforeKind" the bad kind stands first in the text, yet the strategy is
// reported. The two rows on references show that a name can be used only after its own definition
// is complete, so an expression cannot refer to itself.
INSTANTIATE_TEST_SUITE_P(
    Texts, BuildError,
    ::testing::Values(
        BuildErrorCase{"ParseErrorAsItIs", rule_text("Expr main x", kLets), R"(UnexpectedToken("Expr"))"},
        BuildErrorCase{"NoMain", rule_text("expr guard x", kLets), "ExpectedVariableUndefined"},
        BuildErrorCase{"NoBecomes", rule_text("expr main x", "let message \"m\"\nlet description \"d\""),
                       "ExpectedVariableUndefined"},
        BuildErrorCase{"NoDescription", rule_text("expr main x", "let message \"m\"\nlet becomes \"x\""),
                       "ExpectedVariableUndefined"},
        // The description is looked at before the message's type.
        BuildErrorCase{"DescriptionBeforeMessage",
                       rule_text("expr main x", "let message [\"a\", \"b\"]\nlet becomes \"x\""),
                       "ExpectedVariableUndefined"},
        BuildErrorCase{"MessageList",
                       rule_text("expr main x", "let message [\"a\", \"b\"]\nlet description \"d\"\nlet becomes \"x\""),
                       "ExpectedDifferentVariableType"},
        BuildErrorCase{"DescriptionList",
                       rule_text("expr main x", "let message \"m\"\nlet description [\"d\"]\nlet becomes \"x\""),
                       "ExpectedDifferentVariableType"},
        BuildErrorCase{"KindPlural", rule_text("expr main x", std::string(kLets) + "\nlet kind \"Typos\""),
                       "InvalidLintKind"},
        BuildErrorCase{"KindList", rule_text("expr main x", std::string(kLets) + "\nlet kind [\"Typo\"]"),
                       "ExpectedDifferentVariableType"},
        BuildErrorCase{"StrategyLowerCase", rule_text("expr main x", std::string(kLets) + "\nlet strategy \"exact\""),
                       "InvalidReplacementStrategy"},
        BuildErrorCase{"StrategyList",
                       rule_text("expr main x", std::string(kLets) + "\nlet strategy [\"Exact\"]"),
                       "ExpectedDifferentVariableType"},
        // Strategy is checked before kind.
        BuildErrorCase{"StrategyBeforeKind",
                       rule_text("expr main x", std::string(kLets) + "\nlet kind \"Nope\"\nlet strategy \"Nope\""),
                       "InvalidReplacementStrategy"},
        // Compilation comes before any variable.
        BuildErrorCase{"UnresolvedBeforeMissingVariables", rule_text("expr main @nowhere", ""),
                       R"(UnableToResolveExpr("nowhere"))"},
        BuildErrorCase{"ReferenceBeforeDefinition", rule_text("expr main @later\nexpr later x", kLets),
                       R"(UnableToResolveExpr("later"))"},
        BuildErrorCase{"SelfReference", rule_text("expr a [x, @a]\nexpr main @a", kLets),
                       R"(UnableToResolveExpr("a"))"}),
    [](const auto& info) { return std::string(info.param.name); });

// The rule's lints over a text, in match order.
std::vector<Lint> lints_of(const RuleLangLinter& rule, std::string_view text) {
  // The document ends with this call, while callers go on to read spans, messages and suggestions,
  // so the returned lints must not depend on it.
  const Document doc = Document::from_phrase(text);
  return collect_expr_linter_lints(rule, doc.tokens(), doc.source());
}

// Gives null when the text does not build, after recording a failure with the error and the text.
// Callers must assert on the pointer before using it, as the failure recorded here does not stop
// the test.
std::unique_ptr<RuleLangLinter> build(const std::string& text) {
  auto built = rulelang_linter_from_text(text);
  // ADD_FAILURE is used because gtest's fatal assertions return without a value and so do not
  // compile in a function that returns one.
  if (!built) ADD_FAILURE() << built.failure().debug() << "\n" << text;
  return built ? std::move(built.value()) : nullptr;
}

// Keeps the order of the suggestions, which the tests compare, and checks on the way that each is
// a plain replacement. That check is not fatal, so the texts are still collected.
std::vector<std::string> suggestion_texts(const Lint& lint) {
  std::vector<std::string> out;
  for (const Suggestion& s : lint.suggestions) {
    EXPECT_EQ(s.kind, Suggestion::Kind::ReplaceWith);
    out.push_back(chars_to_string(s.chars));
  }
  return out;
}

TEST(RuleLangLinter, JoinedWordRuleGivesItsLint) {
  auto rule = build(
      "expr main (afterall)\n"
      "let message \"Did you mean `after all`?\"\n"
      "let description \"Corrects `afterall` to `after all`.\"\n"
      "let kind \"BoundaryError\"\n"
      "let becomes \"after all\"\n");
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->description(), "Corrects `afterall` to `after all`.");
  const auto lints = lints_of(*rule, "pop up afterall but");
  ASSERT_EQ(lints.size(), 1u);
  // "pop up " takes seven characters and the matched word eight, which gives 7 to 15 with the end
  // exclusive.
  EXPECT_EQ(lints[0].span, Span(7, 15));
  EXPECT_EQ(lints[0].message, "Did you mean `after all`?");
  EXPECT_EQ(lints[0].lint_kind, LintKind::BoundaryError);
  EXPECT_EQ(lints[0].priority, 31);
  EXPECT_EQ(suggestion_texts(lints[0]), std::vector<std::string>{"after all"});
  // The text has no `let strategy`, so the replacement follows the case of the match: the capital
  // A carries over though the rule spells the word in lower case.
  EXPECT_EQ(suggestion_texts(lints_of(*rule, "Afterall")[0]), std::vector<std::string>{"After all"});
}

TEST(RuleLangLinter, StrategyDecidesTheCaseOfAReplacement) {
  struct Case {
    const char* strategy_line;
    const char* text;
    const char* expected;
  };
  // The replacement is "A-OK" in each row, so differences come from strategy and text alone. Exact
  // keeps it as written. Matching case works letter by letter: for "a OK" the first letter turns
  // lower, the hyphen has no case, and the last two stay upper, giving "a-OK". The rows with an
  // empty strategy line show that this is the default.
  for (const Case& c : {Case{"let strategy \"Exact\"", "a ok", "A-OK"}, Case{"", "a ok", "a-ok"},
                        Case{"", "A OK", "A-OK"}, Case{"let strategy \"MatchCase\"", "a OK", "a-OK"}}) {
    auto rule = build(rule_text("expr main a [ok, okay]",
                                std::string("let message \"m\"\nlet description \"d\"\nlet becomes \"A-OK\"\n") +
                                    c.strategy_line));
    ASSERT_TRUE(rule);
    const auto lints = lints_of(*rule, c.text);
    ASSERT_EQ(lints.size(), 1u) << c.text;
    EXPECT_EQ(suggestion_texts(lints[0]), std::vector<std::string>{c.expected}) << c.strategy_line << " " << c.text;
  }
}

TEST(RuleLangLinter, ReplacementListsInOrder) {
  auto two = build(rule_text("expr main kelvins", "let message \"m\"\nlet description \"d\"\n"
                                                  "let becomes [\"kelvins\", \"kelvin\"]"));
  ASSERT_TRUE(two);
  // The first suggestion equals the matched word and is still offered. The extra parentheses
  // around the vector are needed because the macro would otherwise split its arguments at the
  // comma inside the braces.
  EXPECT_EQ(suggestion_texts(lints_of(*two, "kelvins")[0]), (std::vector<std::string>{"kelvins", "kelvin"}));
  // An empty list counts as a defined `becomes`, so the rule builds and still gives its lint, just
  // with nothing to offer. Leaving the variable out is an error instead.
  auto none = build(rule_text("expr main kelvins", "let message \"m\"\nlet description \"d\"\nlet becomes []"));
  ASSERT_TRUE(none);
  const auto lints = lints_of(*none, "kelvins");
  ASSERT_EQ(lints.size(), 1u);
  EXPECT_TRUE(lints[0].suggestions.empty());
}

TEST(RuleLangLinter, LaterDefinitionsWin) {
  // The second message and kind are used; the second `main` is the
  // matcher, and an expression between the two refers to the first.
  auto rule = build(
      "expr main first\n"
      "expr between (@main x)\n"
      "expr main [second, @between]\n"
      "let message \"one\"\nlet message \"two\"\nlet description \"d\"\nlet becomes \"y\"\n"
      "let kind \"Typo\"\nlet kind \"Style\"\n");
  ASSERT_TRUE(rule);
  // The first `main` no longer matches by itself: in the final one the word counts only as part of
  // `between`, which also wants a space and "x".
  EXPECT_TRUE(lints_of(*rule, "first").empty());
  const auto lints = lints_of(*rule, "second, first x");
  ASSERT_EQ(lints.size(), 2u);
  EXPECT_EQ(lints[0].span, Span(0, 6));
  // "second," and a space take eight characters, so "first x" runs from 8 to 15.
  EXPECT_EQ(lints[1].span, Span(8, 15));
  EXPECT_EQ(lints[0].message, "two");
  EXPECT_EQ(lints[0].lint_kind, LintKind::Style);
  EXPECT_EQ(rule->kind(), LintKind::Style);
}

TEST(RuleLangLinter, DefaultsAndReplacedSpaces) {
  // No kind: Miscellaneous. A replaced space takes no case from it.
  auto rule = build(rule_text("expr main <(arrive [Monday, SUN]), ( )>",
                              "let message \"m\"\nlet description \"d\"\nlet becomes \" on \""));
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->kind(), LintKind::Miscellaneous);
  EXPECT_EQ(rule->strategy(), ReplacementStrategy::MatchCase);
  const auto lints = lints_of(*rule, "ARRIVE SUN");
  ASSERT_EQ(lints.size(), 1u);
  // The second part of the angle brackets picks what is replaced inside the match of the first.
  // "ARRIVE SUN" matches as a whole, but the lint covers the space at index 6.
  EXPECT_EQ(lints[0].span, Span(6, 7));
  EXPECT_EQ(suggestion_texts(lints[0]), std::vector<std::string>{" on "});
  EXPECT_EQ(lints[0].lint_kind, LintKind::Miscellaneous);
}

TEST(RuleLangLinter, ExamplesAreParsedAndKept) {
  auto rule = build(rule_text("expr main x", std::string(kLets) + "\ntest \"x\" \"y\"\nallows \"z\""));
  ASSERT_TRUE(rule);
  std::size_t examples = 0;
  for (const RuleLangStmt& s : rule->source().statements()) {
    // Adds one for each test or allows statement, as the comparison counts as 0 or 1; the other
    // statements add nothing.
    examples += s.get_if<rulelang_stmt::Test>() != nullptr || s.get_if<rulelang_stmt::Allows>() != nullptr;
  }
  EXPECT_EQ(examples, 2u);
  // A malformed example fails the rule.
  EXPECT_FALSE(rulelang_linter_from_text(rule_text("expr main x", std::string(kLets) + "\ntest \"x\" \"y\" ")));
}

TEST(FindLet, TakesTheLastLetOfTheName) {
  // The names differ in case, and an expression shares the name with a variable, so the search
  // must compare exactly and pass over statements that are not a `let`.
  auto parsed = rulelang_parse_text("let kind \"Typo\"\nlet Kind \"Style\"\nlet kind \"Usage\"\nexpr kind x\n");
  ASSERT_TRUE(parsed);
  const auto& statements = parsed.value()->statements();
  // The pointer leads into the parsed statements and is good for as long as `parsed` holds them.
  // Null means that no `let` has the name.
  const RuleLangValue* kind = rulelang_find_let(statements, "kind");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(*kind, RuleLangValue::str("Usage"));
  EXPECT_EQ(*rulelang_find_let(statements, "Kind"), RuleLangValue::str("Style"));
  EXPECT_EQ(rulelang_find_let(statements, "strategy"), nullptr);
  // Compares addresses, not values: both searches must end at the same statement, even though
  // `expr kind` comes after it.
  EXPECT_EQ(rulelang_find_var(statements, "kind"), kind);
}

}  // namespace
}  // namespace corvel
