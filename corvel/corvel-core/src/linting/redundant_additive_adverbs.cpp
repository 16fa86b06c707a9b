/*
 * Finds two or more additive adverbs in a row, such as "also as well", and offers each different
 * one as the replacement for all of them. The constructor builds a pattern that also takes in a
 * following "as", so that lint_from_match can tell the adverb "as well" from the joining phrase
 * "as well as".
 */
#include "corvel/core/linting/redundant_additive_adverbs.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/span/span.h"

namespace corvel {

RedundantAdditiveAdverbs::RedundantAdditiveAdverbs() {
  std::vector<ExprBox> adverbs;
  adverbs.push_back(box(WordSet{"also", "too"}));
  adverbs.push_back(box(ExprSequence::of_word("as").then_spaces().then_word("well")));
  // One copy of the adverbs for both places of the pattern.
  std::shared_ptr<const Expr> adverb = std::make_shared<const FirstOf>(std::move(adverbs));
  ExprSequence another;
  std::move(another).then_spaces().then(ReferenceStep(adverb));
  ExprSequence trailing_as;
  std::move(trailing_as).then_spaces().then_word("as");
  // The repeat needs at least one more adverb after the first, so a lone "also" does not match.
  expr_ = box(ExprSequence()
                  .then(ReferenceStep(adverb))
                  .then(Repeat(box(std::move(another)), 1))
                  .then(Optional(box(std::move(trailing_as)))));
}

std::optional<Lint> RedundantAdditiveAdverbs::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.empty()) return std::nullopt;
  const CharSlice whole = span_content(Span(matched.front().span.start, matched.back().span.end), source);
  if (chars_eq_str(whole, "also too")) return std::nullopt;
  // A trailing "as well as" joins what follows: it is no adverb here.
  TokenSlice considered = matched;
  // The ending is six tokens: three spaces and three words. "also as well as" has seven, which
  // leaves "also" alone and gives no lint; the size test keeps the subtraction from wrapping.
  if (matched.size() >= 6 && chars_ends_with_str(whole, " as well as")) considered = matched.first(matched.size() - 6);
  std::vector<CharVec> distinct;
  for (const Token& t : considered) {
    if (!t.kind.is_word()) continue;
    const CharSlice text = span_content(t.span, source);
    // Either word of "as well" stands for the pair.
    static constexpr std::u32string_view kAs = U"as", kWell = U"well", kAsWell = U"as well";
    const std::u32string_view exact(text.data(), text.size());
    const std::u32string_view shown = exact == kAs || exact == kWell ? kAsWell : exact;
    CharVec word(shown.begin(), shown.end());
    // Keeps the order of the text and drops repeats: "also as well" yields "also", "as well" and
    // "as well" again, so two remain.
    if (std::find(distinct.begin(), distinct.end(), word) == distinct.end()) distinct.push_back(std::move(word));
  }
  // One adverb left means there is no choice to offer. An empty remainder also returns here,
  // before front() and back() are called on it.
  if (distinct.size() < 2) return std::nullopt;
  Lint lint;
  lint.span = Span(considered.front().span.start, considered.back().span.end);
  const CharSlice case_source = span_content(lint.span, source);
  lint.lint_kind = LintKind::Redundancy;
  lint.priority = 31;
  lint.message = "Use just one of `";
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    if (i > 0) lint.message += "` or `";
    lint.message += chars_to_string(distinct[i]);
    lint.suggestions.push_back(Suggestion::replacement_matching_case(distinct[i], case_source));
  }
  lint.message += "`.";
  return lint;
}

std::string RedundantAdditiveAdverbs::description() const { return "Detects redundant additive adverbs."; }

}  // namespace corvel
