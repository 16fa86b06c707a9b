#pragma once
// The engine's parsed text of one check (not the user's document file):
// the source chars, shared and never changed, and the tokens that cover it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/document/token.h"

namespace corvel {

class Document {
public:
  /// A document over `text` with the given tokens (which must cover it).
  Document(std::shared_ptr<const CharVec> source, std::vector<Token> tokens)
      : source_(std::move(source)), tokens_(std::move(tokens)) {}

  /// The tokens of a phrase that rules compare against: lexed and
  /// refined, with no dictionary lookup and no tagging.
  static Document from_phrase(std::string_view text);

  /// Refines the lexer's tokens in place: joins white-space runs,
  /// paragraph breaks, initialisms, ordinals, ellipses, a few
  /// abbreviations and pairs, domain endings and file extensions, and
  /// pairs quotation marks within each paragraph. Spans are only joined,
  /// never rewritten, so the tokens keep covering the source.
  void refine_tokens();

  /// The source chars; every span of the document indexes them.
  CharSlice source() const { return *source_; }
  /// A shared handle on the source (copies share it).
  const std::shared_ptr<const CharVec>& shared_source() const { return source_; }
  TokenSlice tokens() const { return tokens_; }
  std::vector<Token>& tokens_mut() { return tokens_; }

  /// The chars of a span of this document ("Failed to get content for
  /// span." when it lies outside). Inline: the rules ask it for most tokens
  /// they look at.
  CharSlice span_content(const Span& span) const { return corvel::span_content(span, *source_); }
  /// The same as text; the same failure message.
  std::string span_text(const Span& span) const;
  /// The chars of one token.
  CharSlice token_chars(const Token& token) const { return span_content(token.span); }

  /// The digest of the gate (`NounPhraseGate::digest`) through which the
  /// sentences to chunk for noun phrases were chosen, when they were: the
  /// known words of the others have no noun-phrase flag. None when every
  /// sentence was chunked, or none was ever (a phrase, a test's tokens).
  std::optional<std::uint64_t> noun_phrase_gate() const { return noun_phrase_gate_; }
  void set_noun_phrase_gate(std::uint64_t digest) { noun_phrase_gate_ = digest; }

private:
  std::shared_ptr<const CharVec> source_;
  std::vector<Token> tokens_;
  std::optional<std::uint64_t> noun_phrase_gate_;
};

}  // namespace corvel
