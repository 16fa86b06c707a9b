#include "corvel/core/linting/discourse_markers.h"

#include <algorithm>
#include <array>

#include "corvel/core/document/sentence_iter.h"

namespace corvel {

namespace {

// Tried in this order; the first that matches is the marker.
constexpr std::array<std::string_view, 23> kMarkers = {
    "however",      "therefore",     "meanwhile",    "furthermore",  "nevertheless", "consequently",
    "thus",         "instead",       "moreover",     "honestly",     "alternatively", "frankly",
    "additionally", "subsequently",  "accordingly",  "otherwise",    "incidentally", "conversely",
    "notwithstanding", "hence",      "indeed",       "for example",  "on the other hand",
};

}  // namespace

DiscourseMarkers::DiscourseMarkers() {
  std::vector<ExprBox> markers;
  for (std::string_view marker : kMarkers) markers.push_back(box(FixedPhrase::of_text(marker)));
  // A marker followed by a modifier, a preposition or a conjunction opens
  // a longer phrase ("However quickly we left"), not a clause.
  expr_.then(FirstOf(std::move(markers)))
      .then_spaces()
      .then(PosTagSet::not_in({UPOS::ADJ, UPOS::ADV, UPOS::ADP, UPOS::CCONJ}));
  starts_ = expr_.start_set();
}

std::string DiscourseMarkers::description() const {
  return "Flags sentences that begin with a discourse marker but omit the required following comma.";
}

std::vector<Lint> DiscourseMarkers::lint(const Document& document) {
  std::vector<Lint> out;
  std::u32string key;
  const bool selective = starts_.is_selective();
  SentenceIter sentences(document.tokens());
  while (auto sentence = sentences.next()) {
    const TokenSlice s = *sentence;
    const auto first = std::find_if(s.begin(), s.end(), [](const Token& t) { return t.kind.is_word(); });
    if (first == s.end()) continue;
    // The start set never keeps out a token the expression matches at.
    if (selective && !starts_.admits(*first, document.source(), key)) continue;
    const auto match = expr_.run(static_cast<std::size_t>(first - s.begin()), s, document.source());
    if (!match) continue;
    // The marker ends at its last word: the white space after it may be
    // several tokens (spaces, then a line break), none of them the marker's.
    std::size_t last = match->end - 1;
    while (last > match->start && (s[last].kind.is_whitespace() || last == match->end - 1)) --last;
    Lint lint;
    lint.span = Span(s[match->start].span.start, s[last].span.end);
    lint.lint_kind = LintKind::Punctuation;
    lint.priority = 31;
    lint.suggestions.push_back(Suggestion::insert_after({U','}));
    lint.message = "Discourse markers at the beginning of a sentence should be followed by a comma.";
    out.push_back(std::move(lint));
  }
  return out;
}

}  // namespace corvel
