#include "corvel/core/linting/no_oxford_comma.h"

#include <algorithm>

#include "corvel/core/document/sentence_iter.h"

namespace corvel {

NoOxfordComma::NoOxfordComma() {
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
  SentenceIter sentences(document.tokens());
  while (auto sentence = sentences.next()) {
    const TokenSlice s = *sentence;
    // The pattern holds two commas; most sentences have fewer, and are
    // passed over without trying the pattern at each of their tokens.
    const auto commas = std::count_if(s.begin(), s.end(), [](const Token& t) { return token_pred::comma(t, {}); });
    if (commas < 2) continue;
    auto matches = expr_.iter_matches(s, document.source());
    while (auto match = matches->next()) {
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
