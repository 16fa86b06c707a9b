#include "corvel/core/linting/lint_group.h"

#include <gtest/gtest.h>

#include "corvel/core/expr/sequence.h"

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
  auto key = [](std::size_t i) {
    const Char c = static_cast<Char>(i);
    return ChunkKey{InlineChars::from_chars(CharSlice(&c, 1)), 7};
  };
  for (std::size_t i = 0; i < ChunkCache::kCapacity; ++i) cache.put(key(i), {});
  ASSERT_NE(cache.get(key(0)), nullptr);  // now the most recent
  cache.put(key(5000), {});
  EXPECT_NE(cache.get(key(0)), nullptr);
  EXPECT_EQ(cache.get(key(1)), nullptr);
  EXPECT_EQ(cache.size(), ChunkCache::kCapacity);
  // A repeated put replaces the value and keeps one entry.
  RuleResults replaced;
  replaced["Rule"] = {};
  cache.put(key(0), replaced);
  EXPECT_EQ(*cache.get(key(0)), replaced);
  EXPECT_EQ(cache.size(), ChunkCache::kCapacity);
}

// The index finds entries through their places in the list: a cache moved
// into another (as a checker's group empties its cache) must still find,
// refresh and push out the entries it took over.
TEST(LintGroupCache, AMovedCacheKeepsItsOrder) {
  auto key = [](std::size_t i) {
    const Char c = static_cast<Char>(i);
    return ChunkKey{InlineChars::from_chars(CharSlice(&c, 1)), 7};
  };
  ChunkCache from;
  RuleResults first;
  first["Rule"] = {};
  from.put(key(0), first);
  for (std::size_t i = 1; i < ChunkCache::kCapacity; ++i) from.put(key(i), {});
  ChunkCache cache;
  cache.put(key(9000), {});
  cache = std::move(from);
  ASSERT_NE(cache.get(key(0)), nullptr);
  EXPECT_EQ(*cache.get(key(0)), first);
  EXPECT_EQ(cache.get(key(9000)), nullptr);
  cache.put(key(5000), {});
  EXPECT_NE(cache.get(key(0)), nullptr);
  EXPECT_EQ(cache.get(key(1)), nullptr);
  EXPECT_EQ(cache.size(), ChunkCache::kCapacity);
  ChunkCache moved(std::move(cache));
  moved.put(key(5001), {});
  EXPECT_EQ(moved.get(key(2)), nullptr);
  EXPECT_NE(moved.get(key(5000)), nullptr);
  EXPECT_EQ(moved.size(), ChunkCache::kCapacity);
}

TEST(LintGroupCache, EarlierSettingsAreFoundAgainWhenTheyReturn) {
  CountingGroup g;
  const Document doc = Document::from_phrase("One. Two.");
  g.group.lint(doc);
  g.group.settings.set_rule("Counting", false);
  g.group.lint(doc);
  g.group.settings.set_rule("Counting", true);
  EXPECT_EQ(g.spans(doc), (std::vector<Span>{Span(0, 4), Span(4, 9)}));
  EXPECT_EQ(g.calls, 2);
}

TEST(LintGroupSettings, DigestCoversEveryEntryWhateverItsOrder) {
  auto digest = [](std::initializer_list<std::pair<const char*, bool>> states) {
    LintGroupSettings settings;
    for (auto [name, on] : states) settings.set_rule(name, on);
    return settings.digest(42);
  };
  EXPECT_EQ(digest({{"A", true}, {"B", false}}), digest({{"B", false}, {"A", true}}));
  EXPECT_NE(digest({{"A", true}, {"B", false}}), digest({{"A", true}, {"B", true}}));
  EXPECT_NE(digest({{"A", true}}), digest({{"A", true}, {"Unborne", false}}));
  EXPECT_NE(digest({{"AB", true}}), digest({{"A", true}, {"B", true}}));
  LintGroupSettings one;
  one.set_rule("A", true);
  EXPECT_NE(one.digest(1), one.digest(2));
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

// A whole-document rule with fixed findings, in the order given; it notes
// when it is dropped.
class FixedLinter : public Linter {
public:
  FixedLinter(std::vector<Lint> lints, bool* dropped = nullptr) : lints_(std::move(lints)), dropped_(dropped) {}
  ~FixedLinter() override {
    if (dropped_) *dropped_ = true;
  }
  std::vector<Lint> lint(const Document&) override { return lints_; }
  std::string description() const override { return "Fixed findings."; }

private:
  std::vector<Lint> lints_;
  bool* dropped_;
};

Lint at(std::size_t start, std::size_t end, std::string message) {
  Lint lint;
  lint.span = Span(start, end);
  lint.message = std::move(message);
  return lint;
}

std::unique_ptr<Linter> fixed(std::initializer_list<Lint> lints, bool* dropped = nullptr) {
  return std::make_unique<FixedLinter>(std::vector<Lint>(lints), dropped);
}

// Flags every match of its expression, naming the match by its text.
class PhraseRule : public ExprLinter {
public:
  explicit PhraseRule(ExprBox expr) : expr_(std::move(expr)) {}
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override {
    const Span span = *tokens_span(matched);
    return at(span.start, span.end, span_text(span, source));
  }

private:
  ExprBox expr_;
};

std::unique_ptr<ExprLinter> phrase(std::string_view text) {
  return std::make_unique<PhraseRule>(box(FixedPhrase::of_text(text)));
}

std::vector<std::string> messages(const std::vector<Lint>& lints) {
  std::vector<std::string> out;
  for (const Lint& lint : lints) out.push_back(lint.message);
  return out;
}

TEST(LintGroupInsert, RefusedNamesKeepTheStoredRule) {
  LintGroup group = LintGroup::new_empty();
  ASSERT_TRUE(group.insert_linter("Rule", fixed({at(0, 1, "stored")})));
  bool dropped = false;
  EXPECT_FALSE(group.insert_linter("Rule", fixed({at(0, 1, "second")}, &dropped)));
  EXPECT_TRUE(dropped);
  EXPECT_FALSE(group.insert_expr_linter("Rule", phrase("a"))) << "the other map holds the name";
  // Names are compared exactly: these are other rules.
  EXPECT_TRUE(group.insert_linter("rule", fixed({at(0, 1, "small")})));
  EXPECT_TRUE(group.insert_expr_linter("RULE", phrase("a")));
  EXPECT_TRUE(group.insert_linter("", fixed({at(0, 1, "empty name")})));
  EXPECT_TRUE(group.lint(Document::from_phrase("a")).empty()) << "inserting sets no state";
  LintGroupSettings::set_all(group, RuleState::On);
  EXPECT_EQ(messages(group.lint(Document::from_phrase("a"))),
            (std::vector<std::string>{"empty name", "a", "stored", "small"}));
}

TEST(LintGroupSettings, StatesOfNamesWithAndWithoutRules) {
  LintGroup group = LintGroup::new_empty();
  group.insert_linter("Whole", fixed({at(0, 1, "whole")}));
  group.insert_expr_linter("Expr", phrase("a"));
  const Document doc = Document::from_phrase("a");
  group.settings.set_rule("Unborne", true);
  EXPECT_TRUE(group.settings.is_enabled("Unborne"));
  EXPECT_TRUE(group.lint(doc).empty()) << "a state for a name no rule bears runs nothing";
  LintGroupSettings::set_all(group, RuleState::Off);
  EXPECT_TRUE(group.lint(doc).empty());
  EXPECT_EQ(group.settings.states().at("Whole"), RuleState::Off);
  group.settings.set_rule("Expr", true);
  EXPECT_EQ(messages(group.lint(doc)), std::vector<std::string>{"a"});
  LintGroupSettings::set_all(group, RuleState::Unset);
  EXPECT_FALSE(group.settings.states().contains("Whole"));
  EXPECT_FALSE(group.settings.states().contains("Expr"));
  EXPECT_EQ(group.settings.states().at("Unborne"), RuleState::On);
  EXPECT_FALSE(LintGroupSettings().is_enabled("Whole"));
}

TEST(LintGroupMerge, StatesAndRules) {
  LintGroup target = LintGroup::new_empty();
  target.insert_linter("Both", fixed({at(0, 1, "old both")}));
  target.insert_expr_linter("Shared", phrase("a"));
  target.insert_linter("Kept", fixed({at(0, 1, "kept")}));
  target.settings.set_rule("Both", false);
  target.settings.set_rule("Shared", true);
  target.settings.set_rule("Kept", true);
  target.settings.set_rule("Left", true);

  LintGroup source = LintGroup::new_empty();
  source.insert_linter("Both", fixed({at(0, 1, "new both")}));
  source.insert_linter("Shared", fixed({at(1, 2, "whole shared")}));
  // An Unset entry in the source: a table that was merged elsewhere.
  source.settings.set_rule("Kept", false);
  LintGroupSettings elsewhere;
  elsewhere.merge_from(source.settings);
  ASSERT_EQ(source.settings.states().at("Kept"), RuleState::Unset);
  source.settings.set_rule("Both", true);

  target.merge_from(source);
  EXPECT_TRUE(source.linters.empty());
  EXPECT_TRUE(source.expr_linters.empty());
  for (const auto& [name, state] : source.settings.states()) EXPECT_EQ(state, RuleState::Unset) << name;
  EXPECT_TRUE(target.settings.is_enabled("Both")) << "On replaces Off";
  EXPECT_TRUE(target.settings.is_enabled("Kept")) << "an Unset source entry leaves the state";
  EXPECT_TRUE(target.settings.is_enabled("Left"));
  // The incoming "Both" replaced the stored one; "Shared" is now a key of
  // both maps and both rules run under it, the whole-document rule first.
  EXPECT_EQ(messages(target.lint(Document::from_phrase("a a"))),
            (std::vector<std::string>{"new both", "kept", "whole shared", "a", "a"}));
}

TEST(LintGroupMerge, AnEmptyGroupChangesNothing) {
  LintGroup target = LintGroup::new_empty();
  target.insert_linter("Rule", fixed({at(0, 1, "rule")}));
  target.settings.set_rule("Rule", true);
  const Document doc = Document::from_phrase("a. b.");
  target.lint(doc);
  const auto states = target.settings.states();
  const std::size_t cached = target.chunk_cache.size();
  LintGroup empty = LintGroup::new_empty();
  target.merge_from(empty);
  EXPECT_EQ(target.settings.states(), states);
  EXPECT_EQ(target.chunk_cache.size(), cached);
  EXPECT_EQ(target.linters.size(), 1u);
  EXPECT_EQ(messages(target.lint(doc)), std::vector<std::string>{"rule"});
}

TEST(LintGroupRun, OrderOfTheFindings) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<Lint>>> whole;
    std::vector<std::pair<std::string, std::string>> phrases;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {"a whole-document rule's own order, unsorted",
       {{"Rule", {at(5, 6, "late"), at(0, 1, "early")}}},
       {},
       {"late", "early"}},
      {"rule names bytewise: capitals first, a prefix first",
       {{"alpha", {at(0, 1, "alpha")}}, {"Zed", {at(0, 1, "Zed")}}, {"AnA", {at(0, 1, "AnA")}}},
       {{"An", "go"}},
       {"go", "go", "go", "go", "AnA", "Zed", "alpha"}},
      {"an expression rule by chunk, then by match, whatever the position of other rules",
       {{"SpellCheck", {at(0, 2, "first chars")}}},
       {{"AnA", "go"}},
       {"go", "go", "go", "go", "first chars"}},
  };
  const Document doc = Document::from_phrase("go go, go. go");
  for (const Case& c : cases) {
    LintGroup group = LintGroup::new_empty();
    for (const auto& [name, lints] : c.whole) group.insert_linter(name, std::make_unique<FixedLinter>(lints));
    for (const auto& [name, text] : c.phrases) group.insert_expr_linter(name, phrase(text));
    LintGroupSettings::set_all(group, RuleState::On);
    EXPECT_EQ(messages(group.lint(doc)), c.order) << c.what;
  }
}

TEST(LintGroupRun, ExpressionFindingsInTextOrderPerRule) {
  LintGroup group = LintGroup::new_empty();
  group.insert_expr_linter("Go", phrase("go"));
  LintGroupSettings::set_all(group, RuleState::On);
  std::vector<Span> spans;
  for (const Lint& lint : group.lint(Document::from_phrase("go go, go. go"))) spans.push_back(lint.span);
  EXPECT_EQ(spans, (std::vector<Span>{Span(0, 2), Span(3, 5), Span(7, 9), Span(11, 13)}));
}

TEST(LintGroupRun, OverlappingMatchesInAChunk) {
  struct Case {
    const char* text;
    ExprBox expr;
    std::vector<Span> spans;
  };
  std::vector<Case> cases;
  // "a a" at tokens 0, 2 and 4: the one at 2 overlaps the first.
  cases.push_back({"a a a a", box(FixedPhrase::of_text("a a")), {Span(0, 3), Span(4, 7)}});
  // Any two tokens: each kept match starts exactly where the last one ended.
  cases.push_back({"a b c d", box(std::move(ExprSequence::of_anything().then_anything())),
                   {Span(0, 2), Span(2, 4), Span(4, 6)}});
  for (Case& c : cases) {
    LintGroup group = LintGroup::new_empty();
    group.insert_expr_linter("Rule", std::make_unique<PhraseRule>(std::move(c.expr)));
    LintGroupSettings::set_all(group, RuleState::On);
    std::vector<Span> spans;
    for (const Lint& lint : group.lint(Document::from_phrase(c.text))) spans.push_back(lint.span);
    EXPECT_EQ(spans, c.spans) << c.text;
  }
}

TEST(LintGroupRun, EveryEnabledRuleHasAnEntry) {
  LintGroup group = LintGroup::new_empty();
  group.insert_linter("Silent", fixed({}));
  group.insert_expr_linter("NoMatch", phrase("zzz"));
  group.insert_expr_linter("Off", phrase("a"));
  LintGroupSettings::set_all(group, RuleState::On);
  group.settings.set_rule("Off", false);
  const RuleResults results = group.lints_by_rule(Document::from_phrase("a, a."));
  EXPECT_EQ(results.size(), 2u);
  EXPECT_TRUE(results.at("Silent").empty());
  EXPECT_TRUE(results.at("NoMatch").empty());
  // Without tokens there is no chunk, so only whole-document rules answer.
  const RuleResults none = group.lints_by_rule(Document::from_phrase(""));
  EXPECT_EQ(none.size(), 1u);
  EXPECT_TRUE(none.contains("Silent"));
}

}  // namespace
}  // namespace corvel
