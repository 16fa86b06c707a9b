#pragma once
// @internal Token tests shared by the rule-language parsing steps.

#include <string>

#include "corvel/core/base/chars.h"
#include "corvel/core/document/token.h"

namespace corvel::rulelang_tokens {

inline bool is_space(const Token& t) { return t.kind.tag == TokenTag::Space; }
inline bool is_newline(const Token& t) { return t.kind.tag == TokenTag::Newline; }
inline bool is_quote(const Token& t) { return t.kind.is_punct(PunctKind::Quote); }
inline bool is_comma(const Token& t) { return t.kind.is_punct(PunctKind::Comma); }

inline CharSlice chars_of(const Token& t, CharSlice chars) { return chars.subspan(t.span.start, t.span.len()); }
inline std::string text_of(const Token& t, CharSlice chars) { return chars_to_string(chars_of(t, chars)); }

/// The index of the first token at or after `i` that is not a space.
inline std::size_t skip_spaces(TokenSlice tokens, std::size_t i) {
  while (i < tokens.size() && is_space(tokens[i])) ++i;
  return i;
}

}  // namespace corvel::rulelang_tokens
