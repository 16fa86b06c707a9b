#pragma once
// What every English checker adds to the engine's own words and rules.

#include <array>
#include <string_view>

namespace tessarel {

/// Words of mathematics and of the editor's own world that every checker's
/// dictionary holds besides the curated words, in the order they are added
/// (case as written; "Frechet" and "Poincare" without accents; one entry,
/// "the classic editor", is a phrase).
extern const std::array<std::string_view, 169> BUILT_IN_WORDS;

/// The rules every checker switches off after its build, by name.
extern const std::array<std::string_view, 2> DISABLED_RULES;

}  // namespace tessarel
