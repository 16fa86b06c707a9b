/*
 * Checks how lints are sorted and pruned, how a rule turns matches into lints, and the helpers
 * that collect lints and build suggestions. The sorting tests build bare lints with a small
 * factory and compare what sort_lints_by_priority leaves in the list it was given. The chunk tests
 * define two little rules and feed lint_chunk the matches of the rule's own expression, together
 * with the char offset at which the chunk starts. The remaining tests call the list and suggestion
 * helpers directly on fixed input.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "corvel/core/document/document.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"
#include "corvel/core/linting/initialism_linter.h"
#include "corvel/core/linting/lint_order.h"

namespace corvel {
namespace {

// Kind and suggestions keep their defaults, as the sort tests look at neither.
Lint lint(std::size_t start, std::size_t end, std::uint8_t priority, std::string message = "") {
  Lint l;
  l.span = Span(start, end);
  l.priority = priority;
  l.message = std::move(message);
  return l;
}

std::vector<std::tuple<std::size_t, std::size_t, int>> shape(const std::vector<Lint>& lints) {
  std::vector<std::tuple<std::size_t, std::size_t, int>> out;
  for (const auto& l : lints) out.emplace_back(l.span.start, l.span.end, l.priority);
  return out;
}

// A smaller number is the better priority: of two lints on 0..5, the one with 31 stays and the one
// with 127 goes. What is kept comes out ordered by start.
TEST(SortLintsByPriority, OverlapsAndTies) {
  using Shape = std::vector<std::tuple<std::size_t, std::size_t, int>>;
  struct Case {
    std::vector<Lint> in;
    Shape out;
  };
  // At equal priority the longer span wins at a shared start (0..8 over 0..3), and the earlier
  // start wins an overlap (0..5 over 2..9). Empty spans follow suit: 3..3 lies inside 0..5 and is
  // dropped, while 5..5 begins at its end and stays.
  for (Case c : {Case{{lint(0, 5, 127), lint(0, 5, 31)}, {{0, 5, 31}}},
                 Case{{lint(0, 3, 1), lint(0, 8, 1)}, {{0, 8, 1}}},
                 Case{{lint(5, 8, 1), lint(0, 5, 1)}, {{0, 5, 1}, {5, 8, 1}}},
                 Case{{lint(0, 5, 1), lint(2, 9, 1)}, {{0, 5, 1}}},
                 Case{{lint(3, 3, 1), lint(0, 5, 1), lint(5, 5, 1)}, {{0, 5, 1}, {5, 5, 1}}},
                 Case{{lint(1, 2, 9)}, {{1, 2, 9}}}, Case{{}, {}}}) {
    sort_lints_by_priority(c.in);
    EXPECT_EQ(shape(c.in), c.out);
  }
}

// The insertion sort of up to 20 lints and the general sort beyond must
// agree, also in keeping equal lints in their order.
TEST(SortLintsByPriority, TwentyAndTwentyOneGiveTheSameOrder) {
  auto mixed = [](std::size_t n) {
    std::vector<Lint> v;
    for (std::size_t i = 0; i < n; ++i) {
      // Starts are multiples of 3 from 0 to 27 and lengths run from 1 to 3, so lints with
      // different starts cannot overlap. Lints i and i + 10 share a start: 3 and 13 both begin at
      // 3.
      std::size_t start = (i * 7) % 10 * 3;
      v.push_back(lint(start, start + 1 + i % 3, static_cast<std::uint8_t>((i * 5) % 4), std::to_string(i)));
    }
    return v;
  };
  std::vector<Lint> twenty = mixed(20);
  std::vector<Lint> twenty_one = mixed(20);
  // One more lint, a duplicate of an earlier span with a worse priority, so
  // the kept lints are the same but the list crosses the threshold.
  twenty_one.push_back(lint(twenty[3].span.start, twenty[3].span.end, 200, "extra"));
  // The sort changes the list in place, so entry 3 had to be read for the extra lint before this
  // call.
  sort_lints_by_priority(twenty);
  sort_lints_by_priority(twenty_one);
  auto messages = [](const std::vector<Lint>& v) {
    std::vector<std::string> m;
    for (const auto& l : v) m.push_back(l.message);
    return m;
  };
  EXPECT_EQ(messages(twenty), messages(twenty_one));
  for (std::size_t i = 1; i < twenty.size(); ++i) EXPECT_GE(twenty[i].span.start, twenty[i - 1].span.end);
}

// A rule that lints every match of "bad", and declines "fine".
class BadWords : public ExprLinter {
public:
  BadWords() : expr_(WordSet{"bad", "fine"}) {}
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override {
    // Declining comes after the match: the expression takes both words, and nullopt drops this
    // one.
    if (span_text(matched[0].span, source) == "fine") return std::nullopt;
    return lint(matched[0].span.start, matched[0].span.end, 127, "bad word");
  }

private:
  WordSet expr_;
};

TEST(LintChunk, SpansAreRelativeToTheChunk) {
  // The long first word moves the chunk to char 101, so "bad" at 104..107 in the source must come
  // back as 3..6.
  std::string text = std::string(100, 'x') + " ok bad fine";
  Document doc = Document::from_phrase(text);
  TokenSlice chunk = doc.tokens().subspan(2);  // starts at "ok", char 101
  BadWords rule;
  auto lints = rule.lint_chunk(chunk, doc.source(), chunk[0].span.start, rule.expr().iter_matches(chunk, doc.source()));
  ASSERT_EQ(lints.size(), 1u);
  EXPECT_EQ(lints[0].span, Span(3, 6));
  EXPECT_TRUE(rule.lint_chunk({}, doc.source(), 0, rule.expr().iter_matches({}, doc.source())).empty());
}

// Packs the context into a lint so that a test can read it: tokens before as start, tokens after
// as end, tokens matched as priority.
class ContextRule : public ExprLinter {
public:
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice, const std::optional<MatchContext>& ctx) const override {
    if (!ctx) return std::nullopt;
    return lint(ctx->before.size(), ctx->after.size(), static_cast<std::uint8_t>(matched.size()));
  }

private:
  WordStep expr_{"b"};
};

TEST(LintChunk, ContextIsTheRestOfTheChunk) {
  Document doc = Document::from_phrase("a b c");
  ContextRule rule;
  // The phrase has five tokens with its spaces; two stand before "b" and two after it, hence 2..2.
  auto lints = rule.lint_chunk(doc.tokens(), doc.source(), 0, rule.expr().iter_matches(doc.tokens(), doc.source()));
  ASSERT_EQ(lints.size(), 1u);
  EXPECT_EQ(lints[0].span, Span(2, 2));
}

TEST(LintCollection, JoinRemoveAndViews) {
  std::map<std::string, std::vector<Lint>> results;
  results["UpdatePlaceNames"] = {lint(0, 1, 1, "u")};
  results["AnA"] = {lint(5, 6, 1, "a1"), lint(2, 3, 1, "a2")};
  // Rules join in name order, and a rule's lints keep their own order: a1 at 5 stays ahead of a2
  // at 2.
  auto joined = join_rule_results(results);
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_EQ(joined[0].message, "a1");
  EXPECT_EQ(joined[1].message, "a2");
  EXPECT_EQ(joined[2].message, "u");

  struct Case {
    std::vector<std::size_t> positions;
    std::vector<int> kept;
  };
  // Positions must ascend to take effect: in {3, 2} the 2 is passed over and its element stays. A
  // position past the end, such as 5, removes nothing.
  for (const Case& c : {Case{{1, 3}, {0, 2, 4}}, Case{{3, 2}, {0, 1, 2, 4}}, Case{{5}, {0, 1, 2, 3, 4}},
                        Case{{}, {0, 1, 2, 3, 4}}, Case{{0, 4}, {1, 2, 3}}}) {
    std::vector<int> list = {0, 1, 2, 3, 4};
    remove_positions(list, std::span<const std::size_t>(c.positions));
    EXPECT_EQ(list, c.kept);
  }

  Document doc = Document::from_phrase("a, b");
  EXPECT_EQ(collect_word_tokens(doc.tokens()).size(), 2u);
  auto contents = word_token_contents(doc.tokens(), doc.source());
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_EQ(chars_to_string(contents[1]), "b");
  std::vector<Span> spans = {Span(0, 2), Span(3, 4)};
  auto texts = span_contents(spans, doc.source());
  EXPECT_EQ(chars_to_string(texts[0]), "a,");
}

TEST(Suggestions, InitialismsAndBuilders) {
  std::vector<std::string_view> expansions = {"in my humble opinion", "in my honest opinion"};
  InitialismLinter imho("imho", expansions);
  std::vector<Suggestion> out;
  // Both calls append to the same list, and the case of the first letter follows the matched word.
  imho.push_suggestions(chars_from_str("Imho"), out);
  imho.push_suggestions(chars_from_str("imho"), out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(chars_to_string(out[0].chars), "In my humble opinion");
  EXPECT_EQ(chars_to_string(out[1].chars), "In my honest opinion");
  EXPECT_EQ(chars_to_string(out[2].chars), "in my humble opinion");
  EXPECT_EQ(imho.expansions()[0].size(), 4u);

  std::vector<Suggestion> rubbish;
  std::vector<std::string_view> ready = {"throw away"};
  // Ready phrases come first and unchanged, then "away" and "out", placed first before and then
  // after " it".
  push_throw_rubbish_suggestions(ready, "Throw", " it", rubbish);
  std::vector<std::string> texts;
  for (const auto& s : rubbish) texts.push_back(chars_to_string(s.chars));
  EXPECT_EQ(texts, (std::vector<std::string>{"throw away", "Throw away it", "Throw it away", "Throw out it",
                                             "Throw it out"}));

  std::vector<Suggestion> cased;
  std::vector<std::string_view> items = {"unique", "rare"};
  // The added word stands before the item here, and the all-caps match gives "VERY RARE".
  push_suggestions_with_word(items, "very", true, chars_from_str("VERY UNIQUE"), cased);
  EXPECT_EQ(chars_to_string(cased[1].chars), "VERY RARE");
}

}  // namespace
}  // namespace corvel
