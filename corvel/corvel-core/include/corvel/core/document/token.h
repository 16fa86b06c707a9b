#pragma once
// One lexed unit of text: its char span and its kind with the kind's payload.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "corvel/core/base/invariant.h"
#include "corvel/core/document/number.h"
#include "corvel/core/document/punctuation.h"
#include "corvel/core/span/span.h"
#include "corvel/core/spell/word_metadata.h"

namespace corvel {

/// The variants of a token, in their fixed order.
enum class TokenTag : std::uint8_t {
  Word, Punctuation, Decade, Number, Space, Newline, EmailAddress, Url, Hostname, Opaque, ParagraphBreak,
  CharClass, HeadingStart,
  /// A file or other dotted name (syntax.c, tar.gz, .orig): one token, no
  /// words and no full stop inside.
  FileName,
};

/// A token's kind with its payload, packed into 16 bytes (a document holds
/// about two tokens a word): the tag, two bytes and a 32-bit field whose
/// meaning the tag decides, and a pointer or float. Only the payload of the
/// current tag is meaningful; equality compares only that.
///
/// A known word refers to the dictionary's record rather than copying it;
/// the dictionary must outlive the document (its records stay where they
/// are when words are added) and carries this token's own part-of-speech
/// tag and noun-phrase flag from tagging and chunking.
class TokenKind {
public:
  TokenTag tag = TokenTag::Opaque;

  static TokenKind of(TokenTag tag) {
    TokenKind k;
    k.tag = tag;
    return k;
  }
  /// A word token; `entry` (borrowed) is its dictionary record, if known.
  static TokenKind word(const DictWordMetadata* entry = nullptr, std::optional<UPOS> pos_tag = std::nullopt,
                        OptFlag np_member = std::nullopt) {
    TokenKind k = of(TokenTag::Word);
    k.set_word_record(entry, pos_tag, np_member);
    return k;
  }
  static TokenKind punct(Punctuation p);
  static TokenKind num(const Number& n);
  static TokenKind space(std::uint64_t n) {
    TokenKind k = of(TokenTag::Space);
    k.set_count(n);
    return k;
  }
  static TokenKind newline(std::uint64_t n) {
    TokenKind k = of(TokenTag::Newline);
    k.set_count(n);
    return k;
  }

  bool is_word() const { return tag == TokenTag::Word; }
  bool is_punctuation() const { return tag == TokenTag::Punctuation; }
  bool is_punct(PunctKind k) const { return tag == TokenTag::Punctuation && static_cast<PunctKind>(a_) == k; }
  /// `Space` or `Newline` (a `ParagraphBreak` is not white space).
  bool is_whitespace() const { return tag == TokenTag::Space || tag == TokenTag::Newline; }

  /// The word's dictionary record, when this is a word the dictionary knew.
  const DictWordMetadata* word_metadata() const { return tag == TokenTag::Word ? payload_.entry : nullptr; }
  /// The token's part-of-speech tag, for a known word.
  std::optional<UPOS> pos_tag() const {
    if (word_metadata() == nullptr || a_ == kNone) return std::nullopt;
    return static_cast<UPOS>(a_);
  }
  /// Whether the token is part of a noun phrase, for a known word.
  OptFlag np_member() const {
    if (word_metadata() == nullptr || b_ == kNone) return std::nullopt;
    return b_ != 0;
  }
  /// Makes this a word with the given record (none for an unknown word),
  /// tag and flag.
  void set_word_record(const DictWordMetadata* entry, std::optional<UPOS> pos_tag, OptFlag np_member) {
    payload_.entry = entry;
    a_ = pos_tag ? static_cast<std::uint8_t>(*pos_tag) : kNone;
    b_ = np_member ? static_cast<std::uint8_t>(*np_member ? 1 : 0) : kNone;
  }

  /// `Punctuation`: the punctuation, with its twin or currency.
  Punctuation punctuation() const;
  /// `Punctuation` `Quote`: records the index of its twin.
  void set_twin(std::size_t index);

  /// `Number`: the number.
  Number number() const;
  /// `Number`: sets its ordinal suffix.
  void set_suffix(std::optional<OrdinalSuffix> suffix);

  /// `Space` (spaces, a tab counting 2) and `Newline` (line feeds).
  std::uint64_t count() const { return aux_; }
  /// Counts are bounded by the text's length, which spans keep below 2^32.
  void set_count(std::uint64_t n);

  bool operator==(const TokenKind& other) const;

private:
  static constexpr std::uint8_t kNone = 255;
  static constexpr std::uint32_t kNoTwin = UINT32_MAX;
  // Word: tag byte, flag byte (0 false, 1 true). Punctuation: kind,
  // currency. Number: radix, suffix.
  std::uint8_t a_ = kNone, b_ = kNone;
  // Space and Newline: the count. Quote: the twin's index. Number: the
  // precision.
  std::uint32_t aux_ = 0;
  union Payload {
    const DictWordMetadata* entry;
    double value;
  } payload_{nullptr};
};

/// A token's char span, kept in 32 bits a side (texts of 2^32 chars or
/// more are refused before lexing); it reads and writes as a `Span`.
struct TokenSpanOfChars {
  std::uint32_t start = 0;
  std::uint32_t end = 0;

  constexpr TokenSpanOfChars() = default;
  TokenSpanOfChars(const Span& s);
  constexpr operator Span() const { return Span(start, end); }
  constexpr std::size_t len() const { return end - start; }
  constexpr bool empty() const { return start == end; }
  bool operator==(const TokenSpanOfChars&) const = default;
  bool operator==(const Span& other) const { return Span(*this) == other; }
  std::string debug() const { return Span(*this).debug(); }
};

/// The largest text, in chars, that documents take.
inline constexpr std::size_t kMaxDocumentChars = UINT32_MAX - 1;

// Made for every token the lexer and refinement produce, so it is inline.
inline TokenSpanOfChars::TokenSpanOfChars(const Span& s) {
  if (s.end > kMaxDocumentChars) invariant_failure("A span lies beyond the longest text a document takes.");
  start = static_cast<std::uint32_t>(s.start);
  end = static_cast<std::uint32_t>(s.end);
}

struct Token {
  TokenSpanOfChars span;
  TokenKind kind;
  bool operator==(const Token&) const = default;
};

static_assert(sizeof(Token) == 24);

using TokenSlice = std::span<const Token>;

/// A word, decade, number, e-mail address or host name (not a URL): the
/// tokens that count as words for anchors and quote pairing.
bool token_is_word_like(const Token& token);

/// The span from the smallest start to the largest end; none when empty.
std::optional<Span> tokens_span(TokenSlice tokens);
/// The first token that is neither `Space` nor `Newline`.
const Token* first_non_whitespace_token(TokenSlice tokens);
/// The tokens' texts joined without separators, `Opaque` tokens left out.
std::string tokens_to_string(TokenSlice tokens, CharSlice source);

}  // namespace corvel
