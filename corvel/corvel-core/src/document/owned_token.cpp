/*
 * Copies a token's kind and chars, so the result does not depend on the source.
 */
#include "corvel/core/document/owned_token.h"

namespace corvel {

OwnedToken token_phrase_step(const Token& token, CharSlice source) {
  const CharSlice chars = span_content(token.span, source);
  return OwnedToken{token.kind, CharVec(chars.begin(), chars.end())};
}

}  // namespace corvel
