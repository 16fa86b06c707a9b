#include "linting/lint_group.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

// Matches each whole chunk from its first token.
class WholeRunExpr : public Expr {
public:
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice) const override {
    if (cursor != 0 || tokens.empty()) return std::nullopt;
    return TokenSpan(0, tokens.size());
  }
};

// Reports every chunk it sees and counts how often it was asked.
class CountingRule : public ExprLinter {
public:
  explicit CountingRule(int* calls) : calls_(calls) {}
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice) const override {
    ++*calls_;
    Lint lint;
    lint.span = *tokens_span(matched);
    return lint;
  }

private:
  WholeRunExpr expr_;
  int* calls_;
};

// A whole-document rule with one finding on the first char.
class FirstCharRule : public Linter {
public:
  std::vector<Lint> lint(const Document&) override {
    Lint lint;
    lint.span = Span(0, 1);
    lint.message = "first";
    return {lint};
  }
  std::string description() const override { return "Flags the first char."; }
};

struct CountingGroup {
  int calls = 0;
  LintGroup group = LintGroup::new_empty();
  CountingGroup() {
    group.insert_expr_linter("Counting", std::make_unique<CountingRule>(&calls));
    LintGroupSettings::set_all(group, RuleState::On);
  }
  std::vector<Span> spans(const Document& doc) {
    std::vector<Span> out;
    for (const Lint& lint : group.lint(doc)) out.push_back(lint.span);
    return out;
  }
};

TEST(LintGroupChunks, Cutting) {
  struct Case {
    const char* text;
    std::vector<Span> chunks;
  };
  const std::vector<Case> cases = {
      {"Hi? !", {Span(0, 3), Span(3, 5)}},
      {"a; b \u2014 c \u2013 d \u2026 e", {Span(0, 16)}},
      {"a, b: c \"d\" e.", {Span(0, 2), Span(2, 5), Span(5, 9), Span(9, 11), Span(11, 14)}},
      {"no end", {Span(0, 6)}},
      {"end.", {Span(0, 4)}},
      {"", {}},
  };
  for (const Case& c : cases) {
    CountingGroup g;
    EXPECT_EQ(g.spans(Document::from_phrase(c.text)), c.chunks) << c.text;
  }
}

TEST(LintGroupCache, SecondRunAsksNoRule) {
  CountingGroup g;
  const Document doc = Document::from_phrase("Ab, bc. Cd! de? ef");
  const auto first = g.spans(doc);
  EXPECT_EQ(g.calls, 5);
  EXPECT_EQ(g.spans(doc), first);
  EXPECT_EQ(g.calls, 5);
}

TEST(LintGroupCache, IdenticalChunksCostOneCallAndAreShifted) {
  CountingGroup g;
  // Chunks "Go," " go," " go,": the last repeats the second.
  const Document doc = Document::from_phrase("Go, go, go,");
  EXPECT_EQ(g.spans(doc), (std::vector<Span>{Span(0, 3), Span(3, 7), Span(7, 11)}));
  EXPECT_EQ(g.calls, 2);
}

TEST(LintGroupCache, SameTextOtherSettingsMisses) {
  CountingGroup g;
  const Document doc = Document::from_phrase("One. Two.");
  g.group.lint(doc);
  EXPECT_EQ(g.calls, 2);
  // A state for a name no rule bears still changes the key.
  g.group.settings.set_rule("Unrelated", true);
  g.group.lint(doc);
  EXPECT_EQ(g.calls, 4);
  g.group.settings.set_rule("Counting", false);
  EXPECT_TRUE(g.group.lint(doc).empty());
  EXPECT_EQ(g.calls, 4);
}

TEST(LintGroupCache, EvictsTheLeastRecentlyUsed) {
  ChunkCache cache;
  auto key = [](std::size_t i) { const Char c = static_cast<Char>(i);
    return ChunkKey{InlineChars::from_chars(CharSlice(&c, 1)), 7}; };
  for (std::size_t i = 0; i < ChunkCache::kCapacity; ++i) cache.put(key(i), {});
  ASSERT_NE(cache.get(key(0)), nullptr);  // now the most recent
  cache.put(key(5000), {});
  EXPECT_NE(cache.get(key(0)), nullptr);
  EXPECT_EQ(cache.get(key(1)), nullptr);
  EXPECT_EQ(cache.size(), ChunkCache::kCapacity);
}

TEST(LintGroupRun, OrderByRuleNameNotPosition) {
  int calls = 0;
  LintGroup group = LintGroup::new_empty();
  ASSERT_TRUE(group.insert_linter("SpellCheck", std::make_unique<FirstCharRule>()));
  ASSERT_TRUE(group.insert_expr_linter("AnA", std::make_unique<CountingRule>(&calls)));
  EXPECT_FALSE(group.insert_linter("AnA", std::make_unique<FirstCharRule>()));
  LintGroupSettings::set_all(group, RuleState::On);
  const std::vector<Lint> lints = group.lint(Document::from_phrase("Hi. Ho."));
  ASSERT_EQ(lints.size(), 3u);
  EXPECT_EQ(lints[0].span, Span(0, 3));
  EXPECT_EQ(lints[1].span, Span(3, 7));
  EXPECT_EQ(lints[2].message, "first");
}

TEST(LintGroupRun, NoTokensOnlyWholeDocumentRules) {
  int calls = 0;
  LintGroup group = LintGroup::new_empty();
  group.insert_linter("SpellCheck", std::make_unique<FirstCharRule>());
  group.insert_expr_linter("AnA", std::make_unique<CountingRule>(&calls));
  EXPECT_TRUE(group.lint(Document::from_phrase("")).empty()) << "no rule is on yet";
  LintGroupSettings::set_all(group, RuleState::On);
  EXPECT_EQ(group.lint(Document::from_phrase("")).size(), 1u);
  EXPECT_EQ(calls, 0);
}

TEST(LintGroupSettings, MergeAndUnset) {
  LintGroup a = LintGroup::new_empty();
  LintGroup b = LintGroup::new_empty();
  b.insert_linter("Rule", std::make_unique<FirstCharRule>());
  LintGroupSettings::set_all(b, RuleState::On);
  a.merge_from(b);
  EXPECT_TRUE(a.settings.is_enabled("Rule"));
  EXPECT_EQ(a.linters.size(), 1u);
  EXPECT_TRUE(b.linters.empty());
  EXPECT_EQ(b.settings.states().at("Rule"), RuleState::Unset);
  LintGroupSettings::set_all(a, RuleState::Unset);
  EXPECT_FALSE(a.settings.is_enabled("Rule"));
  EXPECT_FALSE(a.settings.states().contains("Rule"));
}

}  // namespace
}  // namespace corvel
