#include "corvel/core/linting/expr_linter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/lint_group.h"

namespace corvel {
namespace {

// A text whose chars are alternately a one-letter word and a space, so that
// char i is token i and a finding can be placed at any char.
Document grid(std::size_t chars) {
  std::string text;
  for (std::size_t i = 0; i < chars; ++i) text += i % 2 == 0 ? 'a' : ' ';
  return Document::from_phrase(text);
}

// An expression with a fixed answer per cursor, kept to the slice it is
// run over (as every real expression is).
class Scripted : public Expr {
public:
  explicit Scripted(std::map<std::size_t, TokenSpan> at) : at_(std::move(at)) {}
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice) const override {
    auto it = at_.find(cursor);
    if (it == at_.end() || it->second.end > tokens.size()) return std::nullopt;
    return it->second;
  }

private:
  std::map<std::size_t, TokenSpan> at_;
};

// Reports each match as the token range it covers within `base`, so that
// empty matches keep their place too.
class RangeRule : public ExprLinter {
public:
  RangeRule(std::map<std::size_t, TokenSpan> at, const Token* base) : expr_(std::move(at)), base_(base) {}
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice) const override {
    Lint lint;
    const auto start = static_cast<std::size_t>(matched.data() - base_);
    lint.span = Span(start, start + matched.size());
    return lint;
  }

private:
  Scripted expr_;
  const Token* base_;
};

std::vector<Span> spans_of(const std::vector<Lint>& lints) {
  std::vector<Span> out;
  for (const Lint& lint : lints) out.push_back(lint.span);
  return out;
}

TEST(ExprDriverSearch, KeptMatches) {
  struct Case {
    const char* what;
    std::size_t tokens;
    std::map<std::size_t, TokenSpan> at;
    std::vector<Span> kept;
  };
  const std::vector<Case> cases = {
      {"two tokens at every start over four", 4,
       {{0, TokenSpan(0, 2)}, {1, TokenSpan(1, 3)}, {2, TokenSpan(2, 4)}, {3, TokenSpan(3, 5)}},
       {Span(0, 2), Span(2, 4)}},
      {"one starting inside is dropped, one starting at the end kept", 8,
       {{2, TokenSpan(2, 5)}, {3, TokenSpan(3, 6)}, {5, TokenSpan(5, 7)}},
       {Span(2, 5), Span(5, 7)}},
      {"the first found wins over a longer later one", 8, {{0, TokenSpan(0, 2)}, {1, TokenSpan(1, 8)}}, {Span(0, 2)}},
      {"an empty match is kept and sets the last end", 6,
       {{1, TokenSpan(1, 1)}, {2, TokenSpan(1, 3)}, {3, TokenSpan(2, 4)}},
       {Span(1, 1), Span(1, 3)}},
      {"a match reaching back before the last end is dropped", 6,
       {{0, TokenSpan(0, 2)}, {3, TokenSpan(1, 3)}, {4, TokenSpan(2, 5)}},
       {Span(0, 2), Span(2, 5)}},
      {"no tokens, no search", 0, {{0, TokenSpan(0, 0)}}, {}},
  };
  for (const Case& c : cases) {
    const Document doc = grid(8);
    const TokenSlice run = doc.tokens().subspan(0, c.tokens);
    const RangeRule rule(c.at, run.data());
    EXPECT_EQ(spans_of(collect_expr_linter_lints(rule, run, doc.source())), c.kept) << c.what;
  }
}

// Flags every match of its expression over the matched chars.
class PatternRule : public ExprLinter {
public:
  explicit PatternRule(ExprBox expr, std::uint8_t priority = 127) : expr_(std::move(expr)), priority_(priority) {}
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice) const override {
    Lint lint;
    lint.span = tokens_span(matched).value_or(Span(0, 0));
    lint.priority = priority_;
    return lint;
  }

private:
  ExprBox expr_;
  std::uint8_t priority_;
};

TEST(ExprDriverScopes, RunsCutTheSearch) {
  struct Case {
    const char* text;
    // The phrase to look for; "^red": the run's first word-like token, when
    // it is "red"; "big?red": "big", any one token, "red".
    const char* phrase;
    ExprScope scope;
    std::vector<Span> found;
  };
  const auto W = ExprScope::WholeText;
  const auto S = ExprScope::Sentence;
  const auto C = ExprScope::Clause;
  const std::vector<Case> cases = {
      {"a big, red b", "big, red", C, {}},
      {"a big, red b", "big, red", S, {Span(2, 10)}},
      {"a big, red b", "big, red", W, {Span(2, 10)}},
      {"a big; red b", "big; red", C, {Span(2, 10)}},
      {"a big: red b", "big: red", C, {}},
      {"a \"big red\" b", "\"big", C, {}},
      {"big. Red", "big. red", S, {}},
      {"big. Red", "big. red", W, {Span(0, 8)}},
      {"big\n\nred", "big?red", S, {}},
      {"big\n\nred", "big?red", W, {Span(0, 8)}},
      {"big\nred", "big?red", S, {Span(0, 7)}},
      // A step that looks at the start of the slice sees the start of the run.
      {"big, red", "^red", C, {Span(5, 8)}},
      {"big, red", "^red", S, {}},
      {"big. red", "^red", S, {Span(5, 8)}},
      {"big. red", "^red", W, {}},
      {"", "big", W, {}},
      {"", "big", C, {}},
      {"   ", "big", S, {}},
  };
  for (const Case& c : cases) {
    const Document doc = Document::from_phrase(c.text);
    const std::string_view phrase = c.phrase;
    ExprBox expr = phrase == "^red"      ? box(std::move(ExprSequence().then(AnchorStart()).then_word("red")))
                   : phrase == "big?red" ? box(std::move(ExprSequence::of_word("big").then_anything().then_word("red")))
                                         : box(FixedPhrase::of_text(phrase));
    const PatternRule rule(std::move(expr));
    EXPECT_EQ(spans_of(run_expr_linter(rule, doc, c.scope)), c.found)
        << c.text << " / " << c.phrase << " / scope " << static_cast<int>(c.scope);
  }
}

// What a match function was handed: whether there was a context, and the
// sizes of its two lists.
struct SeenContext {
  bool present;
  std::size_t before;
  std::size_t after;
  bool operator==(const SeenContext&) const = default;
};

// Implements only the form with context, as rules that look around their
// match do; every word is a match.
class ContextRecorder : public ExprLinter {
public:
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice,
                                                   const std::optional<MatchContext>& context) const override {
    seen.push_back(context ? SeenContext{true, context->before.size(), context->after.size()} : SeenContext{false, 0, 0});
    Lint lint;
    lint.span = *tokens_span(matched);
    return lint;
  }
  mutable std::vector<SeenContext> seen;

private:
  TokenStep expr_{token_pred::any_word};
};

TEST(ExprDriverContext, WhoIsHandedTheTokensAroundAMatch) {
  // "a b, c d": clauses "a b," (4 tokens) and " c d" (4 tokens).
  const Document doc = Document::from_phrase("a b, c d");
  const std::vector<SeenContext> in_clauses = {{true, 0, 3}, {true, 2, 1}, {true, 1, 2}, {true, 3, 0}};
  const std::vector<SeenContext> none(4, SeenContext{false, 0, 0});

  auto recorder = std::make_unique<ContextRecorder>();
  const ContextRecorder* seen = recorder.get();
  ExprLinterAdapter adapter(std::move(recorder), ExprScope::Clause);
  adapter.lint(doc);
  EXPECT_EQ(seen->seen, in_clauses) << "the adapter hands over the run around each match";

  // Composite parts and the plain match function get no context at all.
  ContextRecorder part;
  run_expr_linter(part, doc, ExprScope::Clause);
  EXPECT_EQ(part.seen, none);
  ContextRecorder plain;
  plain.lint_from_match(doc.tokens().subspan(0, 1), doc.source());
  EXPECT_EQ(plain.seen, (std::vector<SeenContext>{SeenContext{false, 0, 0}}));

  // The lint group hands each expression rule the rest of its chunk.
  LintGroup group = LintGroup::new_empty();
  auto grouped = std::make_unique<ContextRecorder>();
  const ContextRecorder* grouped_seen = grouped.get();
  group.insert_expr_linter("Recorder", std::move(grouped));
  LintGroupSettings::set_all(group, RuleState::On);
  group.lint(doc);
  EXPECT_EQ(grouped_seen->seen, in_clauses);
}

// Places fixed findings: whenever its one-token expression stands on the
// char where a finding starts, that finding is returned.
struct Placed {
  std::size_t start;
  std::size_t end;
  std::uint8_t priority;
  std::string message;
};

class PlacedFindings : public ExprLinter {
public:
  explicit PlacedFindings(std::vector<Placed> findings) : findings_(std::move(findings)) {}
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice) const override {
    for (const Placed& p : findings_) {
      if (p.start != matched[0].span.start) continue;
      Lint lint;
      lint.span = Span(p.start, p.end);
      lint.priority = p.priority;
      lint.message = p.message;
      return lint;
    }
    return std::nullopt;
  }

private:
  std::vector<Placed> findings_;
  AnyToken expr_;
};

CompositePart placed(std::vector<Placed> findings, ExprScope scope = ExprScope::WholeText) {
  return CompositePart::expr(std::make_unique<PlacedFindings>(std::move(findings)), scope);
}

std::vector<std::string> messages(const std::vector<Lint>& lints) {
  std::vector<std::string> out;
  for (const Lint& lint : lints) out.push_back(lint.message);
  return out;
}

TEST(CompositeMerge, OverlapsAndPriorities) {
  struct Case {
    const char* what;
    std::vector<std::vector<Placed>> parts;
    std::vector<std::string> kept;
  };
  const std::vector<Case> cases = {
      {"the same word, different priorities: the lower value stays",
       {{{3, 6, 127, "first part"}}, {{3, 6, 31, "second part"}}},
       {"second part"}},
      {"the same word, equal priorities: the part that runs first stays",
       {{{3, 6, 50, "first part"}}, {{3, 6, 50, "second part"}}},
       {"first part"}},
      {"a finding starting inside another goes, whatever its priority; one at its end stays",
       {{{10, 16, 127, "to big"}}, {{13, 16, 1, "big"}}, {{16, 20, 127, "after"}}},
       {"to big", "after"}},
      {"the same start: the longer stays",
       {{{4, 6, 1, "short"}}, {{4, 9, 127, "long"}}},
       {"long"}},
      {"ordered by start, not by part", {{{8, 9, 127, "late"}}, {{2, 3, 127, "early"}}}, {"early", "late"}},
      {"an empty finding at the end of another stays",
       {{{0, 5, 127, "word"}, {5, 5, 127, "empty"}}},
       {"word", "empty"}},
      {"findings of one part are merged too", {{{0, 4, 127, "outer"}, {2, 3, 1, "inner"}}}, {"outer"}},
  };
  const Document doc = grid(24);
  for (const Case& c : cases) {
    std::vector<CompositePart> parts;
    for (const auto& findings : c.parts) parts.push_back(placed(findings));
    CompositeLinter composite("A test composite.", std::move(parts));
    EXPECT_EQ(messages(composite.lint(doc)), c.kept) << c.what;
  }
}

TEST(CompositeMerge, NestedCompositeMergesBeforeTheOuterOne) {
  // Inside, [2, 6) removes [4, 9). Outside, [0, 3) then removes [2, 6); a
  // single merge over all three would have kept [4, 9).
  const Document doc = grid(12);
  std::vector<CompositePart> inner;
  inner.push_back(placed({{2, 6, 127, "inner first"}}));
  inner.push_back(placed({{4, 9, 127, "inner second"}}));
  std::vector<CompositePart> outer;
  outer.push_back(CompositePart::nested(CompositeLinter("", std::move(inner))));
  outer.push_back(placed({{0, 3, 127, "outer"}}));
  CompositeLinter nested("Nested.", std::move(outer));
  EXPECT_EQ(messages(nested.lint(doc)), std::vector<std::string>{"outer"});

  std::vector<CompositePart> flat;
  flat.push_back(placed({{2, 6, 127, "inner first"}}));
  flat.push_back(placed({{4, 9, 127, "inner second"}}));
  flat.push_back(placed({{0, 3, 127, "outer"}}));
  EXPECT_EQ(messages(CompositeLinter("Flat.", std::move(flat)).lint(doc)),
            (std::vector<std::string>{"outer", "inner second"}));
}

TEST(CompositeMerge, TwoLevelsInPartOrder) {
  // Shaped like [[a, [b, c]], d]: every part flags the same span. With equal
  // priorities the earliest part in run order stays, however deep it sits;
  // a lower value in the last part wins over all of them.
  const Document doc = grid(10);
  auto two_levels = [](std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    std::vector<CompositePart> deepest;
    deepest.push_back(placed({{2, 4, b, "b"}}));
    deepest.push_back(placed({{2, 4, c, "c"}}));
    std::vector<CompositePart> inner;
    inner.push_back(placed({{2, 4, a, "a"}}));
    inner.push_back(CompositePart::nested(CompositeLinter("", std::move(deepest))));
    std::vector<CompositePart> outer;
    outer.push_back(CompositePart::nested(CompositeLinter("", std::move(inner))));
    outer.push_back(placed({{2, 4, d, "d"}}));
    return CompositeLinter("Two levels.", std::move(outer));
  };
  struct Case {
    std::uint8_t a, b, c, d;
    const char* kept;
  };
  for (const Case& k : {Case{9, 9, 9, 9, "a"}, Case{9, 9, 9, 8, "d"}, Case{9, 8, 8, 9, "b"}, Case{9, 9, 8, 9, "c"}}) {
    EXPECT_EQ(messages(two_levels(k.a, k.b, k.c, k.d).lint(doc)), std::vector<std::string>{k.kept}) << k.kept;
  }
}

TEST(CompositeMerge, PartsKeepTheirScopes) {
  // One part per scope looking for "big, red" or "big. red" across a run
  // edge: only the parts whose runs hold the whole phrase report it.
  const Document doc = Document::from_phrase("big, red. big. red");
  std::vector<CompositePart> parts;
  parts.push_back(CompositePart::expr(std::make_unique<PatternRule>(box(FixedPhrase::of_text("big, red")), 40),
                                      ExprScope::Clause));
  parts.push_back(CompositePart::expr(std::make_unique<PatternRule>(box(FixedPhrase::of_text("big, red")), 50),
                                      ExprScope::Sentence));
  parts.push_back(CompositePart::expr(std::make_unique<PatternRule>(box(FixedPhrase::of_text("big. red")), 60),
                                      ExprScope::Sentence));
  parts.push_back(CompositePart::expr(std::make_unique<PatternRule>(box(FixedPhrase::of_text("big. red")), 70),
                                      ExprScope::WholeText));
  CompositeLinter composite("Scopes.", std::move(parts));
  const std::vector<Lint> lints = composite.lint(doc);
  ASSERT_EQ(lints.size(), 2u);
  EXPECT_EQ(lints[0].span, Span(0, 8));
  EXPECT_EQ(lints[0].priority, 50);
  EXPECT_EQ(lints[1].span, Span(10, 18));
  EXPECT_EQ(lints[1].priority, 70);
  EXPECT_EQ(composite.description(), "Scopes.");
}

TEST(CompositeMerge, NothingInEmptyOrBlankTexts) {
  for (const char* text : {"", "   ", " \t "}) {
    const Document doc = Document::from_phrase(text);
    std::vector<CompositePart> parts;
    for (ExprScope scope : {ExprScope::WholeText, ExprScope::Sentence, ExprScope::Clause}) {
      parts.push_back(CompositePart::expr(std::make_unique<PatternRule>(box(TokenStep(token_pred::any_word))), scope));
    }
    EXPECT_TRUE(CompositeLinter("", std::move(parts)).lint(doc).empty()) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace corvel
