/*
 * Drives rules that pair an expression with a function from one match to a finding. A document is
 * cut into runs (the whole text, sentences or clauses), a `MatchIter` walks the rule's expression
 * over each run, and the shared loop turns each match into at most one lint. Composites gather the
 * findings of their parts, nested ones included, into one list and sort it. Positions come in two
 * kinds: matches count tokens within the run, while lint spans count chars of the source.
 */
#include "corvel/core/linting/expr_linter.h"

#include "corvel/core/base/invariant.h"
#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/linting/lint_order.h"

namespace corvel {
namespace {

// Hands each kept match of `matches` over `run` to the rule, in order, and
// passes every finding to `keep`. The one loop behind every driver.
template <typename Keep>
void for_each_match_lint(const ExprLinter& rule, TokenSlice run, CharSlice source, MatchContextUse context,
                         MatchIter& matches, Keep&& keep) {
  while (const std::optional<TokenSpan> m = matches.next()) {
    // Expressions only answer ranges inside the slice they were given.
    if (m->start > m->end || m->end > run.size()) invariant_failure("Failed to get content for span.");
    // With a run of 8 tokens and a match of 3 to 5, the rule gets tokens 3 and 4 as matched, 0 to
    // 2 as the context before and 5 to 7 as the context after. The context therefore stops at the
    // edges of the run.
    const TokenSlice matched = run.subspan(m->start, m->len());
    std::optional<Lint> lint =
        context == MatchContextUse::Run
            ? rule.lint_from_match_with_context(matched, source,
                                                MatchContext{run.subspan(0, m->start), run.subspan(m->end)})
            : rule.lint_from_match(matched, source);
    if (lint) keep(std::move(*lint));
  }
}

// Each run gets a `MatchIter` of its own, so no match can reach across a sentence or clause
// boundary. `runs` is taken by value because stepping through it uses it up.
template <typename Runs>
void append_runs(const ExprLinter& part, Runs runs, CharSlice source, MatchContextUse context,
                 std::vector<Lint>& out) {
  while (const std::optional<TokenSlice> run = runs.next()) {
    MatchIter matches(part.expr(), *run, source);
    for_each_match_lint(part, *run, source, context, matches, [&](Lint lint) { out.push_back(std::move(lint)); });
  }
}

}  // namespace

// `matches` is dereferenced unchecked and so must not be null; it is used up and freed here.
std::vector<Lint> ExprLinter::lint_chunk(TokenSlice chunk, CharSlice source, std::size_t chunk_start,
                                         std::unique_ptr<MatchIter> matches) const {
  return lint_chunk(chunk, source, chunk_start, *matches);
}

// `matches` must have been built over this same `chunk`, since its ranges are used as indices into
// it. `chunk_start` is the source offset of the chunk's first char: with 40, a finding at 52 to 57
// comes back as 12 to 17. A finding that starts before `chunk_start` would break the subtraction.
std::vector<Lint> ExprLinter::lint_chunk(TokenSlice chunk, CharSlice source, std::size_t chunk_start,
                                         MatchIter& matches) const {
  std::vector<Lint> out;
  for_each_match_lint(*this, chunk, source, MatchContextUse::Run, matches, [&](Lint lint) {
    lint.span.start -= chunk_start;
    lint.span.end -= chunk_start;
    out.push_back(std::move(lint));
  });
  return out;
}

std::vector<Lint> collect_expr_linter_lints(const ExprLinter& part, TokenSlice run, CharSlice source,
                                            MatchContextUse context) {
  std::vector<Lint> out;
  MatchIter matches(part.expr(), run, source);
  for_each_match_lint(part, run, source, context, matches, [&](Lint lint) { out.push_back(std::move(lint)); });
  return out;
}

// Findings come back in match order, run after run, with spans as the rule gave them; sorting is
// left to the caller. The scope decides how far a match and its context can stretch.
std::vector<Lint> run_expr_linter(const ExprLinter& part, const Document& document, ExprScope scope,
                                  MatchContextUse context) {
  std::vector<Lint> out;
  switch (scope) {
    case ExprScope::WholeText:
      out = collect_expr_linter_lints(part, document.tokens(), document.source(), context);
      break;
    case ExprScope::Sentence:
      append_runs(part, SentenceIter(document.tokens()), document.source(), context, out);
      break;
    case ExprScope::Clause:
      append_runs(part, ClauseIter(document.tokens()), document.source(), context, out);
      break;
  }
  return out;
}

std::vector<Lint> ExprLinterAdapter::lint(const Document& document) {
  return run_expr_linter(*rule_, document, scope_, MatchContextUse::Run);
}

CompositePart CompositePart::expr(std::unique_ptr<ExprLinter> rule, ExprScope scope) {
  return CompositePart{Scoped{std::move(rule), scope}};
}

// The composite goes behind a pointer because a composite itself holds a vector of parts; storing
// it by value would make the type contain itself.
CompositePart CompositePart::nested(CompositeLinter composite) {
  return CompositePart{std::make_unique<CompositeLinter>(std::move(composite))};
}

CompositeLinter::CompositeLinter(std::string description, std::vector<CompositePart> parts)
    : description_(std::move(description)), parts_(std::move(parts)) {}
CompositeLinter::CompositeLinter(CompositeLinter&&) noexcept = default;
CompositeLinter& CompositeLinter::operator=(CompositeLinter&&) noexcept = default;
CompositeLinter::~CompositeLinter() = default;

// Goes down through nested composites and stops at the first rule that reports a reach. A
// composite without parts answers false.
bool CompositeLinter::reads_noun_phrases() const {
  for (const CompositePart& part : parts_) {
    if (const auto* scoped = std::get_if<CompositePart::Scoped>(&part.part)) {
      if (scoped->rule->noun_phrase_reach()) return true;
    } else if (std::get<std::unique_ptr<CompositeLinter>>(part.part)->reads_noun_phrases()) {
      return true;
    }
  }
  return false;
}

std::vector<Lint> CompositeLinter::lint_parts(const Document& document) const {
  std::vector<Lint> out;
  for (const CompositePart& part : parts_) {
    std::vector<Lint> found;
    if (const auto* scoped = std::get_if<CompositePart::Scoped>(&part.part)) {
      found = run_expr_linter(*scoped->rule, document, scoped->scope);
    } else {
      // A nested composite has merged its own parts already; its list is
      // merged again with everything else below.
      found = std::get<std::unique_ptr<CompositeLinter>>(part.part)->lint_parts(document);
    }
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  sort_lints_by_priority(out);
  return out;
}

// The pointers lead into the storage behind `tokens`, so they must not be used after that storage
// is gone or changed.
std::vector<const Token*> collect_word_tokens(TokenSlice tokens) {
  std::vector<const Token*> out;
  for (const auto& t : tokens) {
    if (t.kind.is_word()) out.push_back(&t);
  }
  return out;
}

std::vector<CharSlice> word_token_contents(TokenSlice tokens, CharSlice source) {
  std::vector<CharSlice> out;
  for (const auto& t : tokens) {
    if (t.kind.is_word()) out.push_back(span_content(t.span, source));
  }
  return out;
}

std::vector<CharSlice> span_contents(std::span<const Span> spans, CharSlice source) {
  std::vector<CharSlice> out;
  out.reserve(spans.size());
  for (const auto& s : spans) out.push_back(span_content(s, source));
  return out;
}

}  // namespace corvel
