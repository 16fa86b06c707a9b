/*
 * Splits short texts into sentences and clauses and checks where each run ends. A helper lexes the
 * text, drains the chosen iterator and turns the runs back into text, so the expected strings show
 * that a terminator stays with the run it closes and the blank after it opens the next. Hand-made
 * tokens then check the two end predicates directly, and the last test covers skipping.
 */
#include <gtest/gtest.h>

#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/lexing/lexer.h"
#include "test_util.h"

namespace corvel {
namespace {

template <typename Iter>
std::vector<std::string> runs(const char* text) {
  CharVec source = chars_from_str(text);
  auto tokens = lex_tokens(source);
  Iter it(tokens);
  std::vector<std::string> out;
  while (auto run = it.next()) out.push_back(tokens_to_string(*run, source));
  return out;
}

TEST(SentenceIter, CutsAfterTerminators) {
  EXPECT_EQ(runs<SentenceIter>("Hi. Bye"), (std::vector<std::string>{"Hi.", " Bye"}));
  EXPECT_EQ(runs<SentenceIter>("Why? No! Yes."), (std::vector<std::string>{"Why?", " No!", " Yes."}));
  EXPECT_EQ(runs<SentenceIter>("a, b: c; d"), (std::vector<std::string>{"a, b: c; d"}));
  EXPECT_EQ(runs<SentenceIter>("Wait\u2026 what"), (std::vector<std::string>{"Wait\u2026 what"}));
  EXPECT_TRUE(runs<SentenceIter>("").empty());
}

TEST(ClauseIter, CutsAtCommasColonsAndQuotes) {
  EXPECT_EQ(runs<ClauseIter>("a, b: c"), (std::vector<std::string>{"a,", " b:", " c"}));
  // A quote mark ends a clause whether it opens or closes, so the first run takes the opening mark
  // with it.
  EXPECT_EQ(runs<ClauseIter>("say \"hi\" now"), (std::vector<std::string>{"say \"", "hi\"", " now"}));
  EXPECT_EQ(runs<ClauseIter>("a; b"), (std::vector<std::string>{"a; b"}));
}

TEST(SentenceIter, ParagraphBreakEndsBoth) {
  Token brk{Span(0, 2), TokenKind::of(TokenTag::ParagraphBreak)};
  Token quote{Span(0, 1), TokenKind::punct(Punctuation::quote(3))};
  Token semi{Span(0, 1), TokenKind::punct(Punctuation::of(PunctKind::Semicolon))};
  EXPECT_TRUE(token_is_sentence_end_or_break(brk));
  EXPECT_TRUE(token_is_clause_end(brk));
  EXPECT_FALSE(token_is_sentence_end_or_break(quote));
  EXPECT_TRUE(token_is_clause_end(quote));
  EXPECT_FALSE(token_is_clause_end(semi));
}

TEST(SentenceIter, SkippingAndNth) {
  CharVec source = chars_from_str("A. B. C. D");
  auto tokens = lex_tokens(source);
  SentenceIter it(tokens);
  // Counts from zero and uses up what it passes: "A." and " B." are gone once " C." is returned.
  auto third = it.nth(2);
  ASSERT_TRUE(third);
  EXPECT_EQ(tokens_to_string(*third, source), " C.");
  // The result is the shortfall: three asked for, one left, two missing.
  EXPECT_EQ(it.advance_by(3), 2u);  // only " D" was left
  EXPECT_FALSE(it.next());
}

}  // namespace
}  // namespace corvel
