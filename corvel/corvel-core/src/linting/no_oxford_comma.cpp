#include "corvel/core/linting/no_oxford_comma.h"

#include <algorithm>

#include "corvel/core/document/sentence_iter.h"

namespace corvel {

NoOxfordComma::NoOxfordComma() {
  for (std::string_view word : {"and", "or", "nor"}) conjunctions_.add(word);
  expr_.then(NominalPhrase())
      .then_token(token_pred::comma)
      .then_spaces()
      .then(NominalPhrase())
      .then_token(token_pred::comma)
      .then_spaces()
      .then_any_word_of({"and", "or", "nor"});
}

std::string NoOxfordComma::description() const {
  return "The Oxford comma is one of the more controversial rules in common use today. Enabling this lint checks "
         "that there is no comma before `and`, `or` or `nor` when listing out more than two ideas.";
}

std::vector<Lint> NoOxfordComma::lint(const Document& document) {
  std::vector<Lint> out;
  std::vector<std::uint32_t> cursors;
  SentenceIter sentences(document.tokens());
  while (auto sentence = sentences.next()) {
    const TokenSlice s = *sentence;
    // A match is a phrase, a comma, a phrase, a comma and the conjunction,
    // each phrase at least one token: it starts before the first of two
    // commas that have `and`, `or` or `nor` after them, and the pattern is
    // tried only at the tokens before that one. Most sentences have no
    // such commas, and are passed over.
    std::size_t bound = 0;
    int commas = 0;
    bool conjunction_after = false;
    for (std::size_t i = s.size(); i-- > 0;) {
      if (!conjunction_after) {
        conjunction_after = conjunctions_.contains_chars(document.token_chars(s[i]));
      } else if (token_pred::comma(s[i], {}) && ++commas == 2) {
        bound = i;
        break;
      }
    }
    if (bound == 0) continue;
    cursors.clear();
    for (std::size_t c = 0; c < bound; ++c) cursors.push_back(static_cast<std::uint32_t>(c));
    MatchIter matches(expr_, s, document.source(), cursors);
    while (auto match = matches.next()) {
      // The last comma of the match: the one before the conjunction.
      for (std::size_t i = match->end; i-- > match->start;) {
        if (!s[i].kind.is_punct(PunctKind::Comma)) continue;
        Lint lint;
        lint.span = s[i].span;
        lint.lint_kind = LintKind::Style;
        lint.priority = 31;
        lint.suggestions.push_back(Suggestion::remove());
        lint.message = "Remove the Oxford comma here.";
        out.push_back(std::move(lint));
        break;
      }
    }
  }
  return out;
}

}  // namespace corvel
