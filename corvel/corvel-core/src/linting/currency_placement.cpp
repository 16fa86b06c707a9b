#include "corvel/core/linting/currency_placement.h"

#include <algorithm>
#include <optional>

#include "corvel/core/document/currency.h"
#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/linting/lint_order.h"

namespace corvel {

namespace {

bool is_currency(const Token& t) { return t.kind.is_punct(PunctKind::Currency); }

// A sign and a number, in either order, not written as the sign's
// arrangement asks.
std::optional<Lint> check(const Token& x, const Token& y, const Document& document) {
  const Token* sign = nullptr;
  const Token* number = nullptr;
  if (is_currency(x) && y.kind.tag == TokenTag::Number) {
    sign = &x, number = &y;
  } else if (x.kind.tag == TokenTag::Number && is_currency(y)) {
    sign = &y, number = &x;
  } else {
    return std::nullopt;
  }
  // An amount that cannot be written out (infinite, or more decimals than
  // the formatter takes) has no right form to offer.
  Result<std::string> expected = format_currency_amount(sign->kind.punctuation().currency, number->kind.number());
  if (!expected) return std::nullopt;
  const Span span(x.span.start, y.span.end);
  const CharVec wanted = chars_from_str(expected.value());
  const CharSlice written = document.span_content(span);
  if (std::equal(written.begin(), written.end(), wanted.begin(), wanted.end())) return std::nullopt;
  Lint lint;
  lint.span = span;
  lint.lint_kind = LintKind::Formatting;
  lint.priority = 63;
  lint.suggestions.push_back(Suggestion::replace_with(wanted));
  lint.message = "The position of the currency symbol matters.";
  return lint;
}

}  // namespace

std::string CurrencyPlacement::description() const {
  return "The location of currency symbols varies by country. The rule looks for and corrects improper "
         "positioning.";
}

std::vector<Lint> CurrencyPlacement::lint(const Document& document) {
  std::vector<Lint> out;
  // Most texts hold no currency sign at all; they cost one pass.
  const TokenSlice tokens = document.tokens();
  if (std::none_of(tokens.begin(), tokens.end(), is_currency)) return out;
  ClauseIter clauses(tokens);
  while (auto clause = clauses.next()) {
    const TokenSlice c = *clause;
    // Every finding holds a sign of its own clause, and `check` answers
    // none for a pair without one: a clause without a sign is passed
    // over, and in one with a sign only pairs holding one are checked.
    if (std::none_of(c.begin(), c.end(), is_currency)) continue;
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
      if (!is_currency(c[i]) && !is_currency(c[i + 1])) continue;
      if (auto lint = check(c[i], c[i + 1], document)) out.push_back(std::move(*lint));
    }
    // A sign and a number one white-space token apart. The token before
    // them must be there and be no sign, so "€ 5" straight after another
    // sign is left alone.
    for (std::size_t i = 0; i + 3 < c.size(); ++i) {
      if (!c[i + 2].kind.is_whitespace() || is_currency(c[i])) continue;
      if (!is_currency(c[i + 1]) && !is_currency(c[i + 3])) continue;
      if (auto lint = check(c[i + 1], c[i + 3], document)) out.push_back(std::move(*lint));
    }
  }
  sort_lints_by_priority(out);
  return out;
}

}  // namespace corvel
