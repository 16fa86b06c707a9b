#pragma once
// The engine's parsed text of one check (not the user's document file):
// the source chars, shared and never changed, and the tokens that cover it.

#include <memory>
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

private:
  std::shared_ptr<const CharVec> source_;
  std::vector<Token> tokens_;
};

}  // namespace corvel
