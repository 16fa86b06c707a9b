#include "corvel/core/linting/no_french_spaces.h"

#include <algorithm>

#include "corvel/core/document/sentence_iter.h"

namespace corvel {

std::string NoFrenchSpaces::description() const { return "Stops users from accidentally inserting French spaces."; }

std::vector<Lint> NoFrenchSpaces::lint(const Document& document) {
  std::vector<Lint> out;
  SentenceIter sentences(document.tokens());
  while (auto sentence = sentences.next()) {
    // Only a space run that opens the sentence counts; a line break is not
    // one, so a sentence that opens with a break is left alone.
    const auto first = std::find_if(sentence->begin(), sentence->end(),
                                    [](const Token& t) { return t.kind.tag == TokenTag::Space; });
    if (first == sentence->end() || first != sentence->begin()) continue;
    // White space with no sentence after it (a text of spaces, the spaces
    // after a paragraph's last sentence) is no gap between sentences.
    const auto blank = [](const Token& t) { return t.kind.is_whitespace() || t.kind.tag == TokenTag::ParagraphBreak; };
    if (std::all_of(sentence->begin(), sentence->end(), blank)) continue;
    const Token& gap = *first;
    // One char is one space or one tab: the gap of plain typing.
    if (gap.kind.count() == 0 || gap.span.len() == 1) continue;
    Lint lint;
    lint.span = gap.span;
    lint.lint_kind = LintKind::Formatting;
    lint.priority = 15;
    lint.suggestions.push_back(Suggestion::replace_with({U' '}));
    lint.message = "French spaces are generally not recommended.";
    out.push_back(std::move(lint));
  }
  return out;
}

}  // namespace corvel
