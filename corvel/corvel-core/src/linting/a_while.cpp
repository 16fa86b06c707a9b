#include "corvel/core/linting/a_while.h"

#include <memory>

#include "corvel/core/expr/sequence.h"
#include "match_lint.h"

namespace corvel {

namespace {

using rule_support::AWhile::Alternative;

// Each alternative's expression is held twice, by the list that the match
// function reads and by the expression the driver runs: one copy, shared.
std::vector<Alternative> build_alternatives() {
  std::vector<Alternative> list;
  auto add = [&](std::string_view replacement, std::string_view message, ExprSequence sequence) {
    rule_support::AWhile::build_alternatives(list, replacement, message, box(std::move(sequence)));
  };
  add("awhile", "Use the single word `awhile` when it follows a verb.",
      std::move(ExprSequence().then(PosTagSet{UPOS::VERB}).then_spaces().then_word("a").then_spaces().then_word(
          "while")));
  // A token must stand before the white space: at the start of a chunk
  // ("Awhile ago") the adverb is left alone.
  add("a while", "When not used after a verb, spell this duration as `a while`.",
      std::move(ExprSequence().then(PosTagSet::not_in({UPOS::VERB})).then_spaces().then_word("awhile")));
  return list;
}

FirstOf first_of(std::vector<Alternative>& list) {
  std::vector<ExprBox> alternatives;
  for (Alternative& a : list) {
    std::shared_ptr<const Expr> shared(std::move(a.expr));
    a.expr = box(ReferenceStep(shared));
    alternatives.push_back(box(ReferenceStep(std::move(shared))));
  }
  return FirstOf(std::move(alternatives));
}

}  // namespace

AWhile::AWhile() : alternatives_(build_alternatives()), expr_(first_of(alternatives_)) {}

std::optional<Lint> AWhile::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.size() < 3) return std::nullopt;
  for (const Alternative& a : alternatives_) {
    if (!a.expr->run(0, matched, source)) continue;
    const Span span = match_lint::span_of(matched.subspan(2));
    return match_lint::make(span, LintKind::Typo, 127, a.message, {match_lint::in_case_of(a.replacement, span, source)});
  }
  return std::nullopt;
}

std::string AWhile::description() const { return "Enforces `awhile` after verbs and `a while` everywhere else."; }

}  // namespace corvel
