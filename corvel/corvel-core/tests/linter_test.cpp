#include "linting/linter.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace corvel {
namespace {

TEST(LintKindNames, FromNameAndDisplay) {
  EXPECT_EQ(lint_kind_from_name("Typo"), LintKind::Typo);
  EXPECT_EQ(lint_kind_from_name("WordChoice"), LintKind::WordChoice);
  EXPECT_EQ(lint_kind_from_name("Agreement"), LintKind::Agreement);
  for (const char* bad : {"typo", "Word Choice", "", "WordChoice "}) EXPECT_EQ(lint_kind_from_name(bad), std::nullopt) << bad;
  std::ostringstream out;
  out << LintKind::WordChoice << "," << LintKind::BoundaryError;
  EXPECT_EQ(out.str(), "WordChoice,BoundaryError");
}

// An expression that yields a fixed token range from given cursors, when
// the range fits the tokens it is run over (as any real expression does).
class FixedExpr : public Expr {
public:
  explicit FixedExpr(std::map<std::size_t, TokenSpan> at) : at_(std::move(at)) {}
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice) const override {
    auto it = at_.find(cursor);
    if (it == at_.end() || it->second.end > tokens.size()) return std::nullopt;
    return it->second;
  }

private:
  std::map<std::size_t, TokenSpan> at_;
};

// A rule that records each match it is handed with the sizes of its context
// and reports every match as a finding on the matched chars.
class RecordingRule : public ExprLinter {
public:
  explicit RecordingRule(std::map<std::size_t, TokenSpan> at) : expr_(std::move(at)) {}
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice, const MatchContext& context) const override {
    contexts.push_back({context.before.size(), context.after.size()});
    Lint lint;
    lint.span = *tokens_span(matched);
    return lint;
  }
  mutable std::vector<std::pair<std::size_t, std::size_t>> contexts;

private:
  FixedExpr expr_;
};

TEST(CollectExprLinterLints, DropsMatchesStartingInsideAKeptOne) {
  // "a b c d e f g h": tokens 0..14, words at even positions.
  const Document doc = Document::from_phrase("a b c d e f g h");
  RecordingRule rule({{2, TokenSpan(2, 5)}, {3, TokenSpan(3, 6)}, {5, TokenSpan(5, 7)}});
  const std::vector<Lint> lints = collect_expr_linter_lints(rule, doc.tokens(), doc.source());
  ASSERT_EQ(lints.size(), 2u);
  EXPECT_EQ(lints[0].span, Span(doc.tokens()[2].span.start, doc.tokens()[4].span.end));
  EXPECT_EQ(lints[1].span, Span(doc.tokens()[5].span.start, doc.tokens()[6].span.end));
  EXPECT_EQ(rule.contexts, (std::vector<std::pair<std::size_t, std::size_t>>{{2, 10}, {5, 8}}));
}

TEST(CollectExprLinterLints, ContextStopsAtTheUnitsEdges) {
  // "a b, c d": the first chunk is "a b," (4 tokens), the second " c d".
  const Document doc = Document::from_phrase("a b, c d");
  RecordingRule rule({{0, TokenSpan(0, 1)}, {3, TokenSpan(3, 4)}});
  lint_expr_rule(rule, ExprUnit::Chunk, doc);
  EXPECT_EQ(rule.contexts, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 3}, {3, 0}, {0, 3}, {3, 0}}));
}

TEST(CollectExprLinterLints, ChunkRulesNeverCrossACommaSentenceRulesDo) {
  const Document doc = Document::from_phrase("a b, c d");
  // From the second word to the one after the comma: tokens 2..6.
  RecordingRule chunk_rule({{2, TokenSpan(2, 6)}});
  EXPECT_TRUE(lint_expr_rule(chunk_rule, ExprUnit::Chunk, doc).empty());
  RecordingRule sentence_rule({{2, TokenSpan(2, 6)}});
  const std::vector<Lint> across = lint_expr_rule(sentence_rule, ExprUnit::Sentence, doc);
  ASSERT_EQ(across.size(), 1u);
  EXPECT_EQ(across[0].span, Span(doc.tokens()[2].span.start, doc.tokens()[5].span.end));
}

TEST(CollectExprLinterLints, NoTokensNoFindings) {
  const Document doc = Document::from_phrase("");
  RecordingRule rule({{0, TokenSpan(0, 0)}});
  EXPECT_TRUE(lint_expr_rule(rule, ExprUnit::Chunk, doc).empty());
  EXPECT_TRUE(rule.contexts.empty());
}

}  // namespace
}  // namespace corvel
