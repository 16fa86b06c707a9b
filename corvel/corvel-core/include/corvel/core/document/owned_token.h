#pragma once
// A token taken out of its document: its kind and a copy of its text.

#include "corvel/core/base/chars.h"
#include "corvel/core/document/token.h"

namespace corvel {

/// A token that no longer refers to the document it came from. A known
/// word's kind still refers to its dictionary record, as every token does.
struct OwnedToken {
  TokenKind kind;
  CharVec chars;
  bool operator==(const OwnedToken&) const = default;
};

/// The token's kind with its payload and a copy of its chars. A span
/// outside `source` is a broken invariant ("Failed to get content for
/// span."), thrown as an `InvariantError`.
OwnedToken token_phrase_step(const Token& token, CharSlice source);

}  // namespace corvel
