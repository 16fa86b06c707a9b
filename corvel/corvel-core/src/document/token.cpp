#include "corvel/core/document/token.h"

#include <algorithm>

namespace corvel {

bool WordRecord::operator==(const WordRecord& other) const {
  const bool same_entry = entry == other.entry || (entry != nullptr && other.entry != nullptr && *entry == *other.entry);
  return same_entry && pos_tag == other.pos_tag && np_member == other.np_member;
}

bool TokenKind::operator==(const TokenKind& other) const {
  if (tag != other.tag) return false;
  switch (tag) {
    case TokenTag::Word: return word_record == other.word_record;
    case TokenTag::Punctuation: return punctuation == other.punctuation;
    case TokenTag::Number: return number == other.number;
    case TokenTag::Space:
    case TokenTag::Newline: return count == other.count;
    default: return true;
  }
}

bool token_is_word_like(const Token& token) {
  switch (token.kind.tag) {
    case TokenTag::Word:
    case TokenTag::Decade:
    case TokenTag::Number:
    case TokenTag::EmailAddress:
    case TokenTag::Hostname:
      return true;
    default:
      return false;
  }
}

std::optional<Span> tokens_span(TokenSlice tokens) {
  if (tokens.empty()) return std::nullopt;
  std::size_t start = tokens.front().span.start;
  std::size_t end = tokens.front().span.end;
  for (const auto& t : tokens) {
    start = std::min(start, t.span.start);
    end = std::max(end, t.span.end);
  }
  return Span(start, end);
}

const Token* first_non_whitespace_token(TokenSlice tokens) {
  for (const auto& t : tokens) {
    if (!t.kind.is_whitespace()) return &t;
  }
  return nullptr;
}

std::string tokens_to_string(TokenSlice tokens, CharSlice source) {
  std::string out;
  for (const auto& t : tokens) {
    if (t.kind.tag == TokenTag::Opaque) continue;
    for (Char c : span_content(t.span, source)) append_utf8(out, c);
  }
  return out;
}

}  // namespace corvel
