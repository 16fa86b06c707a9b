#include "corvel/core/linting/closed_compounds.h"

#include <algorithm>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/linting/lint_group.h"
#include "match_lint.h"
#include "phrase_map_rows.h"

namespace corvel {

ClosedCompoundLinter::Match::Match(std::string_view open_form, std::string_view closed_form, std::string message)
    : closed_(closed_form), message_(std::move(message)), expr_(FixedPhrase::of_text(open_form)) {}

std::optional<Lint> ClosedCompoundLinter::Match::lint_from_match_with_context(
    TokenSlice matched, CharSlice source, const std::optional<MatchContext>& context) const {
  if (matched.empty()) return std::nullopt;
  // A last word that opens a hyphenated word is not the compound's: "my
  // self-esteem" is no "myself-esteem", "the re-election" no
  // "there-election".
  if (context && !context->after.empty() && token_pred::hyphen(context->after[0], source)) {
    return std::nullopt;
  }
  const Span span = match_lint::span_of(matched);
  return match_lint::make(span, LintKind::Miscellaneous, 31, message_, {match_lint::in_case_of(closed_, span, source)});
}

ClosedCompoundLinter::ClosedCompoundLinter(std::string_view open_form, std::string_view closed_form)
    : description_("Looks for incorrect spacing inside the closed compound `" + std::string(closed_form) + "`."),
      match_(open_form, closed_form, "Did you mean the closed compound `" + std::string(closed_form) + "`?"),
      first_word_(chars_from_str(open_form.substr(0, open_form.find(' ')))) {
  for (Char& c : first_word_) c = ascii_fold(c);
}

std::vector<Lint> ClosedCompoundLinter::lint(const Document& document) {
  // Open forms are rare and every check runs all of them: the phrase is
  // first tried at each word of the right length and first letter over the whole text, and
  // the text is cut into clauses only when it matches somewhere. No match
  // crosses a clause edge (the phrase holds only words and white space), so
  // none is missed.
  const TokenSlice tokens = document.tokens();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (opens_match(document, i)) return run_expr_linter(match_, document, ExprScope::Clause, MatchContextUse::Run);
  }
  return {};
}

std::vector<Lint> ClosedCompoundLinter::lint_from(const Document& document, std::span<const std::uint32_t> starts) {
  // A match at a token proves its start set lets that token through, so
  // the tokens it lets through are the only ones worth a try: first
  // whether the phrase stands at one of them at all, as `lint` asks of
  // every token, and then only the clauses holding one of them are
  // searched, each only from those tokens. The matches, and the rest of
  // the clause each is judged with, are those of searching every clause at
  // every token; a first word common in prose ("over" of "over all")
  // would otherwise have every clause of a text searched once the phrase
  // stands anywhere in it.
  const auto opens = [&](std::uint32_t i) { return opens_match(document, i); };
  if (std::none_of(starts.begin(), starts.end(), opens)) return {};
  std::vector<Lint> out;
  const TokenSlice tokens = document.tokens();
  const CharSlice source = document.source();
  std::vector<std::uint32_t> cursors;
  for (std::size_t next = 0; next < starts.size();) {
    // The clause of `ClauseIter` holding the start: from the token after
    // the last clause end before it, to the first clause end from it on,
    // that end included.
    std::size_t begin = starts[next];
    while (begin > 0 && !token_is_clause_end(tokens[begin - 1])) --begin;
    std::size_t end = starts[next];
    while (end < tokens.size() && !token_is_clause_end(tokens[end])) ++end;
    end = std::min(end + 1, tokens.size());
    cursors.clear();
    for (; next < starts.size() && starts[next] < end; ++next) {
      cursors.push_back(static_cast<std::uint32_t>(starts[next] - begin));
    }
    const TokenSlice clause = tokens.subspan(begin, end - begin);
    MatchIter matches(match_.expr(), clause, source, cursors);
    std::vector<Lint> found = match_.lint_chunk(clause, source, 0, matches);
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  return out;
}

bool ClosedCompoundLinter::opens_match(const Document& document, std::size_t i) const {
  const TokenSlice tokens = document.tokens();
  const CharSlice source = document.source();
  const Span span = tokens[i].span;
  if (span.len() != first_word_.size() || ascii_fold(source[span.start]) != first_word_[0]) return false;
  if (!tokens[i].kind.is_word()) return false;
  return match_.expr().run(i, tokens, source).has_value();
}

namespace ClosedCompounds {
LintGroup add_all() {
  LintGroup group = LintGroup::new_empty();
  for (const auto& row : phrase_map_rows::read(embedded::closed_compounds)) {
    group.insert_linter(std::string(row[0]), std::make_unique<ClosedCompoundLinter>(row[1], row[2]));
  }
  LintGroupSettings::set_all(group, RuleState::On);
  return group;
}
}  // namespace ClosedCompounds

}  // namespace corvel
