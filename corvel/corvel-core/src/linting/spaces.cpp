/*
 * Walks the document sentence by sentence, reporting runs of several spaces inside a sentence and
 * a space left before its closing punctuation.
 */
#include "corvel/core/linting/spaces.h"

#include "corvel/core/document/sentence_iter.h"

namespace corvel {

std::string Spaces::description() const { return "Words should be separated by at most one space."; }

std::vector<Lint> Spaces::lint(const Document& document) {
  std::vector<Lint> out;
  SentenceIter sentences(document.tokens());
  while (auto sentence = sentences.next()) {
    const TokenSlice s = *sentence;
    // The run that opens a sentence is the gap after the one before it,
    // which `NoFrenchSpaces` judges.
    for (std::size_t i = 1; i < s.size(); ++i) {
      // A space token stands for a whole run, and its count gives the run's length.
      if (s[i].kind.tag != TokenTag::Space || s[i].kind.count() <= 1) continue;
      Lint lint;
      lint.span = s[i].span;
      lint.lint_kind = LintKind::Formatting;
      lint.priority = 15;
      lint.suggestions.push_back(Suggestion::replace_with({U' '}));
      lint.message = "There are " + std::to_string(s[i].kind.count()) + " spaces where there should be only one.";
      out.push_back(std::move(lint));
    }
    const std::size_t n = s.size();
    // Looks at the last three tokens for word, space, punctuation, as in "Stop ."; the size test
    // must come first to keep the indexes in range. With two spaces there, the loop above has also
    // reported the run, so the same span gets two lints with different priorities.
    if (n >= 3 && s[n - 1].kind.is_punctuation() && s[n - 2].kind.tag == TokenTag::Space && s[n - 3].kind.is_word()) {
      Lint lint;
      lint.span = s[n - 2].span;
      lint.lint_kind = LintKind::Formatting;
      lint.priority = 63;
      lint.suggestions.push_back(Suggestion::remove());
      lint.message = "Unnecessary space at the end of the sentence.";
      out.push_back(std::move(lint));
    }
  }
  return out;
}

}  // namespace corvel
