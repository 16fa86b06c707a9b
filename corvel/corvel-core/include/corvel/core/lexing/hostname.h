#pragma once
// @internal The host-name recogniser.

#include <optional>

#include "corvel/core/lexing/lexer.h"

namespace corvel::lexing {

/// The length of a host name at `pos` (a dotted run that ends with a
/// listed ending), or none.
std::optional<std::size_t> lex_hostname(CharSlice source, std::size_t pos, LexCache& cache);

}  // namespace corvel::lexing
