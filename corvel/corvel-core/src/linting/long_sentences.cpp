/*
 * Walks a document sentence by sentence, counts the word tokens and reports each sentence over a
 * fixed limit, without suggesting a replacement.
 */
#include "corvel/core/linting/long_sentences.h"

#include <algorithm>

#include "corvel/core/document/sentence_iter.h"

namespace corvel {

namespace {
// The limit itself passes: 40 words give no finding, 41 do.
constexpr std::size_t kMaxWords = 40;
}

std::string LongSentences::description() const {
  return "This rule looks for run-on sentences, which can make your work harder to grok.";
}

std::vector<Lint> LongSentences::lint(const Document& document) {
  std::vector<Lint> out;
  SentenceIter sentences(document.tokens());
  while (auto sentence = sentences.next()) {
    const auto is_word = [](const Token& t) { return t.kind.is_word(); };
    const auto words = static_cast<std::size_t>(std::count_if(sentence->begin(), sentence->end(), is_word));
    if (words <= kMaxWords) continue;
    // More than 40 words were counted, so the search must find one and the dereference holds.
    // Starting there keeps leading white space out of the span.
    const Token& first = *std::find_if(sentence->begin(), sentence->end(), is_word);
    Lint lint;
    lint.span = Span(first.span.start, sentence->back().span.end);
    lint.lint_kind = LintKind::Readability;
    lint.priority = 127;
    lint.message = "This sentence is " + std::to_string(words) + " words long.";
    out.push_back(std::move(lint));
  }
  return out;
}

}  // namespace corvel
