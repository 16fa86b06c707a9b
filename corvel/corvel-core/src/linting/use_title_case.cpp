/*
 * Offers a title-cased version of each heading as one replacement for the heading's whole span. A
 * heading for which no title comes back gets no lint.
 */
#include "corvel/core/linting/use_title_case.h"

#include "corvel/core/document/title_case.h"

namespace corvel {

std::string UseTitleCaseLinter::description() const { return "Prompts you to use title case in relevant headings."; }

std::vector<Lint> UseTitleCaseLinter::lint(const Document& document) {
  std::vector<Lint> out;
  const TokenSlice tokens = document.tokens();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind.tag != TokenTag::HeadingStart) continue;
    // The slice runs from the heading's start token up to and including the next paragraph break,
    // or to the last token of the document if no break follows.
    std::size_t end = i;
    while (end + 1 < tokens.size() && tokens[end].kind.tag != TokenTag::ParagraphBreak) ++end;
    const TokenSlice heading = tokens.subspan(i, end - i + 1);
    std::optional<CharVec> title = make_title_case(heading, document.source(), *dictionary_);
    if (!title) continue;
    Lint lint;
    lint.span = Span(heading.front().span.start, heading.back().span.end);
    lint.lint_kind = LintKind::Capitalization;
    lint.priority = 127;
    lint.message = "Try to use title case in headings.";
    lint.suggestions.push_back(Suggestion::replace_with(std::move(*title)));
    out.push_back(std::move(lint));
  }
  return out;
}

}  // namespace corvel
