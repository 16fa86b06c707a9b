/*
 * Flags an initialism and offers its expansions as replacements, one suggestion for each. The
 * expansions are split into words when a rule is made and joined again for each lint, with the
 * first letter shaped by the matched text. add_all builds a whole group of such rules from
 * embedded rows.
 */
#include "corvel/core/linting/initialism_linter.h"

#include <memory>

#include "corvel/core/linting/lint_group.h"
#include "match_lint.h"
#include "phrase_map_rows.h"

namespace corvel {

InitialismLinter::InitialismLinter(std::string_view initialism, std::span<const std::string_view> expansions)
    : expansions_(split_expansions(expansions)), initialism_(InlineChars::from_str(initialism)), expr_(initialism) {}

std::vector<std::vector<CharVec>> InitialismLinter::split_expansions(std::span<const std::string_view> expansions) {
  std::vector<std::vector<CharVec>> out;
  out.reserve(expansions.size());
  for (std::string_view phrase : expansions) {
    std::vector<CharVec> words;
    std::size_t start = 0;
    while (true) {
      const std::size_t space = phrase.find(' ', start);
      // With no space left, npos makes substr take the rest of the phrase. Two spaces in a row
      // give an empty word, which join_words turns back into two spaces.
      const std::string_view word = phrase.substr(start, space == std::string_view::npos ? space : space - start);
      // The case is the expansion's own ("I don't know" keeps its capital
      // pronoun); only the first letter is shaped, by the matched word.
      words.push_back(chars_from_str(word));
      if (space == std::string_view::npos) break;
      start = space + 1;
    }
    out.push_back(std::move(words));
  }
  return out;
}

CharVec InitialismLinter::join_words(std::span<const CharVec> words) {
  CharVec text;
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (w) text.push_back(' ');
    text.insert(text.end(), words[w].begin(), words[w].end());
  }
  return text;
}

// Only the first char of the match decides: "BTW" and "Btw" both give "By the way", "btw" gives
// "by the way". The shift by 32 is the ASCII distance between cases, so other first chars stay as
// they are.
void InitialismLinter::push_suggestions(CharSlice matched, std::vector<Suggestion>& out) const {
  bool capital = !matched.empty() && matched[0] >= 'A' && matched[0] <= 'Z';
  for (const auto& words : expansions_) {
    CharVec text = join_words(words);
    if (!text.empty()) {
      Char& first = text[0];
      if (capital && first >= 'a' && first <= 'z') first -= 32;
      if (!capital && first >= 'A' && first <= 'Z') first += 32;
    }
    out.push_back(Suggestion::replace_with(std::move(text)));
  }
}

std::optional<Lint> InitialismLinter::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.empty()) return std::nullopt;
  const Span span = matched[0].span;
  std::vector<Suggestion> suggestions;
  push_suggestions(span_content(span, source), suggestions);
  return match_lint::make(span, LintKind::Miscellaneous, 127, message, std::move(suggestions));
}

LintGroup InitialismLinter::add_all() {
  LintGroup group = LintGroup::new_empty();
  for (const auto& row : phrase_map_rows::read(embedded::initialisms)) {
    // A row holds the rule's name, the initialism and then the expansions, so it needs at least
    // two fields or the size wraps around. The constructor copies the expansions' words.
    const std::span<const std::string_view> expansions(row.data() + 2, row.size() - 2);
    group.insert_expr_linter(std::string(row[0]), std::make_unique<InitialismLinter>(row[1], expansions));
  }
  // Must follow the loop, because set_all reaches only rules already in the group.
  LintGroupSettings::set_all(group, RuleState::On);
  return group;
}

}  // namespace corvel
