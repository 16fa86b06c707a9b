#pragma once
// The lexer: cuts chars into tokens with a fixed chain of recognisers.
// Every step consumes at least one char, so the tokens cover the input
// exactly. No word metadata is assigned.

#include <cstddef>
#include <optional>
#include <vector>

#include "corvel/core/document/token.h"

namespace corvel {

/// One recognised token: its kind and its length in chars (at least 1).
struct LexedToken {
  TokenKind kind;
  std::size_t len = 0;
};

/// @internal Scan caches that keep the whole lexing pass linear: a run of
/// host-name or scheme chars found once is not scanned again from each
/// position inside it.
struct LexCache {
  std::size_t host_from = SIZE_MAX, host_end = 0;
  /// The last "." of the host run before its final char, or SIZE_MAX: a
  /// host name starting at p needs a dot after p and before the run's end.
  std::size_t host_inner_dot = SIZE_MAX;
  std::size_t scheme_from = SIZE_MAX, scheme_end = 0;
  /// Starts before this position read as no file name.
  std::size_t name_miss_end = 0;
  /// Chars the run scans have examined, to show that lexing stays linear.
  std::size_t scanned = 0;
};

/// Which chain to run.
enum class LexMode { Document, Plain };

/// @internal The chain at `pos` of `source` (pos < source.size()).
LexedToken lex_at(CharSlice source, std::size_t pos, LexMode mode, LexCache& cache);

/// The document chain (starting with the bracketed char class) on the
/// first token of `chars`; `chars` must not be empty.
LexedToken lex_document_token(CharSlice chars);
/// The plain chain (no char class) on the first token of `chars`.
LexedToken lex_token(CharSlice chars);

/// The document lexer over all chars.
std::vector<Token> lex_tokens(CharSlice chars);
/// The lexer of the given chain over all chars.
std::vector<Token> lex_all(CharSlice chars, LexMode mode);
/// @internal The same with the caller's scan caches, whose `scanned` count
/// then tells the work done.
std::vector<Token> lex_all(CharSlice chars, LexMode mode, LexCache& cache);

/// The lexer's letter test: Latin-script alphabetic chars that are no
/// digit, white space, control, zero-width char, punctuation, symbol-block
/// or CJK char.
bool is_lexer_letter(Char c);

/// The length of the host-name run at the start of `chars` (ASCII letters,
/// digits, "-" and "."; must start with a letter or digit), or none.
std::optional<std::size_t> lex_hostname_label(CharSlice chars);

}  // namespace corvel
