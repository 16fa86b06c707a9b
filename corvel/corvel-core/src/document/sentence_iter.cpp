/*
 * Classifies tokens as sentence or clause boundaries. Each sentence end is also a clause end, to
 * which colons, commas and quotes are added; a semicolon or an ellipsis is neither.
 */
#include "corvel/core/document/sentence_iter.h"

namespace corvel {

bool token_is_sentence_end_or_break(const Token& token) {
  if (token.kind.tag == TokenTag::ParagraphBreak) return true;
  // `punctuation()` is read only once the token is known to be punctuation.
  if (!token.kind.is_punctuation()) return false;
  auto k = token.kind.punctuation().kind;
  return k == PunctKind::Period || k == PunctKind::Exclamation || k == PunctKind::QuestionMark;
}

bool token_is_clause_end(const Token& token) {
  if (token_is_sentence_end_or_break(token)) return true;
  if (!token.kind.is_punctuation()) return false;
  auto k = token.kind.punctuation().kind;
  return k == PunctKind::Colon || k == PunctKind::Comma || k == PunctKind::Quote;
}

}  // namespace corvel
