#pragma once
// @internal The URL recogniser.

#include <optional>

#include "corvel/core/lexing/lexer.h"

namespace corvel::lexing {

/// The length of a URL at `pos`, or none.
std::optional<std::size_t> lex_url(CharSlice source, std::size_t pos, LexCache& cache);
/// The length of the host-name run at `pos`, cached.
std::optional<std::size_t> host_run(CharSlice source, std::size_t pos, LexCache& cache);

}  // namespace corvel::lexing
