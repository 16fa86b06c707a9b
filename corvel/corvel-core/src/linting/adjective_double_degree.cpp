/*
 * Flags "more" or "most" before an adjective that already carries a degree. The expression finds
 * the adverb, white space and adjective, and lint_from_match then sorts the match into two cases.
 * If the adverb and the adjective's degree agree, the adverb is redundant and only the adjective
 * is suggested. Otherwise they conflict, and both degrees are offered, the second one built from
 * the spelling by other_degree.
 */
#include "corvel/core/linting/adjective_double_degree.h"

#include <array>
#include <utility>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/rule_support/rule_predicates.h"
#include "corvel/core/span/span.h"

namespace corvel {

namespace {

// The irregular degrees, by the adjective's spelling as written.
constexpr std::array<std::pair<std::u32string_view, std::u32string_view>, 4> kIrregular = {{
    {U"best", U"better"}, {U"better", U"best"}, {U"worst", U"worse"}, {U"worse", U"worst"}}};

bool ends_with(const CharVec& text, std::u32string_view tail) {
  // The size test must come first, since the subtraction would otherwise reach before the start of
  // a short text.
  return text.size() >= tail.size() && std::equal(tail.begin(), tail.end(), text.end() - tail.size());
}

// The other degree of the adjective, from its spelling; none when the
// spelling says nothing (an irregular form in capitals among them).
std::optional<CharVec> other_degree(const CharVec& adjective) {
  // The irregular forms go before the suffix tests, which would spell them wrongly: "better" would
  // become "bettest" and "best" would become "ber".
  for (const auto& [form, other] : kIrregular) {
    if (std::u32string_view(adjective.data(), adjective.size()) == form) return CharVec(other.begin(), other.end());
  }
  // Only the final "r" is replaced, so the "e" stays: "prettier" becomes "prettiest". The branch
  // below reverses this, from "prettiest" to "prettier".
  if (ends_with(adjective, U"r")) {
    CharVec out(adjective.begin(), adjective.end() - 1);
    out.push_back('s');
    out.push_back('t');
    return out;
  }
  if (ends_with(adjective, U"st")) {
    CharVec out(adjective.begin(), adjective.end() - 2);
    out.push_back('r');
    return out;
  }
  return std::nullopt;
}

}  // namespace

AdjectiveDoubleDegree::AdjectiveDoubleDegree()
    : expr_(box(ExprSequence::of_word_set({"more", "most"})
                    .then_spaces()
                    .then_token(rule_support::AdjectiveDoubleDegree::comparative_or_superlative))) {}

std::optional<Lint> AdjectiveDoubleDegree::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.size() < 3) return std::nullopt;
  const Token& adjective_token = matched.back();
  const CharSlice first = span_content(matched.front().span, source);
  const CharSlice adjective_chars = span_content(adjective_token.span, source);
  const CharVec adjective(adjective_chars.begin(), adjective_chars.end());
  const DictWordMetadata* m = adjective_token.kind.word_metadata();
  // The pointer is null when the word has no metadata, no adjective entry or no degree. Such a
  // match skips the redundancy case and is judged by its spelling alone.
  const Degree* degree = m && m->adjective && m->adjective->degree ? &*m->adjective->degree : nullptr;
  Lint lint;
  // The span runs from the adverb to the end of the adjective, so a replacement drops the adverb
  // as well: "more prettier" becomes "prettier".
  lint.span = Span(matched.front().span.start, adjective_token.span.end);
  const CharSlice matched_chars = span_content(lint.span, source);
  lint.priority = 126;
  const bool more = chars_eq_str(first, "more");
  const bool most = chars_eq_str(first, "most");
  if (degree != nullptr && ((*degree == Degree::Comparative && more) || (*degree == Degree::Superlative && most))) {
    lint.lint_kind = LintKind::Redundancy;
    lint.suggestions.push_back(Suggestion::replacement_matching_case(adjective, matched_chars));
    lint.message = more ? "Using `more` and the comparative form of the adjective together is redundant."
                        : "Using `most` and the superlative form of the adjective together is redundant.";
    return lint;
  }
  const std::optional<CharVec> other = other_degree(adjective);
  // Without a second form there is no pair to offer, so the match gives no lint.
  if (!other) return std::nullopt;
  lint.lint_kind = LintKind::WordChoice;
  // The adjective as written comes first, then its other degree: "more prettiest" offers
  // "prettiest" and "prettier".
  lint.suggestions.push_back(Suggestion::replacement_matching_case(adjective, matched_chars));
  lint.suggestions.push_back(Suggestion::replacement_matching_case(*other, matched_chars));
  lint.message = "The degree of the adverb conflicts with the degree of the adjective.";
  return lint;
}

std::string AdjectiveDoubleDegree::description() const {
  return "Finds adjectives that are used as double degrees (e.g. `more prettier`).";
}

}  // namespace corvel
