#pragma once
// One lexed unit of text: its char span and its kind with the kind's payload.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "corvel/core/document/number.h"
#include "corvel/core/document/punctuation.h"
#include "corvel/core/span/span.h"
#include "corvel/core/spell/word_metadata.h"

namespace corvel {

/// The variants of a token, in their fixed order.
enum class TokenTag : std::uint8_t {
  Word, Punctuation, Decade, Number, Space, Newline, EmailAddress, Url, Hostname, Opaque, ParagraphBreak,
  CharClass, HeadingStart,
};

/// What a known word's token says of it: the dictionary's record, borrowed
/// rather than copied (so a token stays small; the dictionary must outlive
/// the document and stay unchanged while it lives), and this token's own
/// part-of-speech tag and noun-phrase flag from tagging and chunking.
struct WordRecord {
  /// The dictionary's record; none for a word the dictionary lacks.
  const DictWordMetadata* entry = nullptr;
  std::optional<UPOS> pos_tag;
  OptFlag np_member;

  /// Same record content (not only the same address), tag and flag.
  bool operator==(const WordRecord& other) const;
};

/// A token's kind with its payload. Only the payload of the current tag
/// is meaningful; equality compares only that.
struct TokenKind {
  TokenTag tag = TokenTag::Opaque;
  /// `Word`: the word's record; its entry is none for unknown words.
  WordRecord word_record;
  /// `Punctuation`.
  Punctuation punctuation;
  /// `Number`.
  Number number;
  /// `Space` (spaces, a tab counting 2) and `Newline` (line feeds).
  std::uint64_t count = 0;

  static TokenKind of(TokenTag tag) { return TokenKind{tag, {}, {}, {}, 0}; }
  /// A word token; `entry` (borrowed) is its dictionary record, if known.
  static TokenKind word(const DictWordMetadata* entry = nullptr, std::optional<UPOS> pos_tag = std::nullopt,
                        OptFlag np_member = std::nullopt) {
    return TokenKind{TokenTag::Word, WordRecord{entry, pos_tag, np_member}, {}, {}, 0};
  }
  static TokenKind punct(Punctuation p) { return TokenKind{TokenTag::Punctuation, {}, p, {}, 0}; }
  static TokenKind num(Number n) { return TokenKind{TokenTag::Number, {}, {}, n, 0}; }
  static TokenKind space(std::uint64_t n) { return TokenKind{TokenTag::Space, {}, {}, {}, n}; }
  static TokenKind newline(std::uint64_t n) { return TokenKind{TokenTag::Newline, {}, {}, {}, n}; }

  bool is_word() const { return tag == TokenTag::Word; }
  bool is_punctuation() const { return tag == TokenTag::Punctuation; }
  bool is_punct(PunctKind k) const { return tag == TokenTag::Punctuation && punctuation.kind == k; }
  /// `Space` or `Newline` (a `ParagraphBreak` is not white space).
  bool is_whitespace() const { return tag == TokenTag::Space || tag == TokenTag::Newline; }
  /// The word's dictionary record, when this is a word the dictionary knew.
  const DictWordMetadata* word_metadata() const { return tag == TokenTag::Word ? word_record.entry : nullptr; }
  /// The token's part-of-speech tag, for a known word.
  std::optional<UPOS> pos_tag() const { return word_metadata() != nullptr ? word_record.pos_tag : std::nullopt; }
  /// Whether the token is part of a noun phrase, for a known word.
  OptFlag np_member() const { return word_metadata() != nullptr ? word_record.np_member : std::nullopt; }

  bool operator==(const TokenKind& other) const;
};

struct Token {
  Span span;
  TokenKind kind;
  bool operator==(const Token&) const = default;
};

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
