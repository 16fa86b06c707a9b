#include "linting/expr_linter.h"

#include "base/invariant.h"

namespace corvel {

std::vector<Lint> ExprLinter::lint_chunk(TokenSlice chunk, CharSlice source, std::size_t chunk_start,
                                         std::unique_ptr<MatchIter> matches) const {
  std::vector<Lint> out;
  while (auto m = matches->next()) {
    if (m->start > m->end || m->end > chunk.size()) invariant_failure("Failed to get content for span.");
    MatchContext context{chunk.subspan(0, m->start), chunk.subspan(m->end)};
    auto lint = lint_from_match_with_context(chunk.subspan(m->start, m->len()), source, context);
    if (!lint) continue;
    lint->span.start -= chunk_start;
    lint->span.end -= chunk_start;
    if (out.empty()) out.reserve(4);
    out.push_back(std::move(*lint));
  }
  return out;
}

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
