#pragma once
// @internal The e-mail address recogniser.

#include <optional>

#include "corvel/core/lexing/lexer.h"

namespace corvel::lexing {

/// The length of an e-mail address at `pos` (at most 254 chars), or none.
std::optional<std::size_t> lex_email_address(CharSlice source, std::size_t pos, LexCache& cache);

}  // namespace corvel::lexing
