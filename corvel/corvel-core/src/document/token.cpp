/*
 * Packs each token kind's data into a few shared fields and reads it back, then offers helpers
 * over slices of tokens. The meaning of a_, b_ and aux_ depends on the tag, so a value written by
 * one kind's builder or setter must be read by the matching accessor. Equality reads punctuation,
 * numbers and white-space counts through those accessors, while words compare their records and
 * raw fields.
 */
#include "corvel/core/document/token.h"

#include <algorithm>

#include "corvel/core/base/invariant.h"

namespace corvel {

TokenKind TokenKind::punct(Punctuation p) {
  TokenKind k = of(TokenTag::Punctuation);
  k.a_ = static_cast<std::uint8_t>(p.kind);
  k.b_ = static_cast<std::uint8_t>(p.currency);
  // Must be set even without a twin: punctuation() takes any other value on a quote to be a twin's
  // index.
  k.aux_ = kNoTwin;
  if (p.twin) k.set_twin(*p.twin);
  return k;
}

TokenKind TokenKind::num(const Number& n) {
  TokenKind k = of(TokenTag::Number);
  k.payload_.value = n.value;
  // Precision counts chars of the text; the radix is 10 or 16.
  k.aux_ = n.precision;
  k.a_ = static_cast<std::uint8_t>(n.radix);
  k.set_suffix(n.suffix);
  return k;
}

Punctuation TokenKind::punctuation() const {
  Punctuation p;
  p.kind = static_cast<PunctKind>(a_);
  p.currency = static_cast<Currency>(b_);
  // A twin stored on any other kind is not read back, so it plays no part in equality either.
  if (p.kind == PunctKind::Quote && aux_ != kNoTwin) p.twin = aux_;
  return p;
}

void TokenKind::set_twin(std::size_t index) {
  // An index equal to kNoTwin is refused too, since it would read back as no twin.
  if (index >= kNoTwin) invariant_failure("A quote's twin lies beyond the longest text a document takes.");
  aux_ = static_cast<std::uint32_t>(index);
}

Number TokenKind::number() const {
  Number n;
  n.value = payload_.value;
  n.precision = aux_;
  n.radix = a_;
  if (b_ != kNone) n.suffix = static_cast<OrdinalSuffix>(b_);
  return n;
}

void TokenKind::set_suffix(std::optional<OrdinalSuffix> suffix) {
  b_ = suffix ? static_cast<std::uint8_t>(*suffix) : kNone;
}

void TokenKind::set_count(std::uint64_t n) {
  // Without this check the cast would wrap: 4294967296 would be stored as 0.
  if (n > UINT32_MAX) invariant_failure("A white-space count lies beyond the longest text a document takes.");
  aux_ = static_cast<std::uint32_t>(n);
}

bool TokenKind::operator==(const TokenKind& other) const {
  if (tag != other.tag) return false;
  switch (tag) {
    case TokenTag::Word: {
      const DictWordMetadata* x = word_metadata();
      const DictWordMetadata* y = other.word_metadata();
      // Same record content (not only the same address), tag and flag.
      const bool same_entry = x == y || (x != nullptr && y != nullptr && *x == *y);
      return same_entry && a_ == other.a_ && b_ == other.b_;
    }
    case TokenTag::Punctuation: return punctuation() == other.punctuation();
    case TokenTag::Number: return number() == other.number();
    case TokenTag::Space:
    case TokenTag::Newline: return count() == other.count();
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

// Takes the smallest start and largest end, so the tokens may come in any order: 4-6 and 0-3 give
// 0-6. No tokens give no span.
std::optional<Span> tokens_span(TokenSlice tokens) {
  if (tokens.empty()) return std::nullopt;
  std::size_t start = tokens.front().span.start;
  std::size_t end = tokens.front().span.end;
  for (const auto& t : tokens) {
    start = std::min<std::size_t>(start, t.span.start);
    end = std::max<std::size_t>(end, t.span.end);
  }
  return Span(start, end);
}

// The pointer refers to the slice's own token, so it lasts only as long as that storage; it is
// null when the slice is empty or all white space.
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
