/*
 * Wires the speller's parts to one set of places and one clock, and hands out a single instance
 * for the whole process.
 */
#include "speller/hebrew_speller.h"

#include <cstdlib>

namespace tessarel {

SpellerPlaces SpellerPlaces::from_environment(std::optional<std::filesystem::path> tools_dir) {
  SpellerPlaces places;
  places.dictionary_folders = [] {
    const char* home = std::getenv("HOME");
    return tessarel::dictionary_folders(home != nullptr ? std::optional<std::filesystem::path>(home) : std::nullopt);
  };
  places.search = [tools_dir = std::move(tools_dir)] { return ProgramSearch::from_environment(tools_dir); };
  return places;
}

// The initialisers rely on the declaration order in the class: `places_` feeds `starter_` and
// `finder_`, and `starter_` must exist before `finder_` and `sessions_` receive it.
HebrewSpeller::HebrewSpeller(SpellerPlaces places, const Clock& clock, std::chrono::milliseconds exchange_limit)
    : places_(std::move(places)),
      starter_(places_.search),
      finder_(places_.dictionary_folders, starter_, clock),
      sessions_(starter_, exchange_limit) {}

HebrewSpeller& shared_hebrew_speller(const std::optional<std::filesystem::path>& tools_dir) {
  // Declared before the speller so that it is destroyed after it.
  static const SystemClock clock;
  static HebrewSpeller speller(SpellerPlaces::from_environment(tools_dir), clock);
  return speller;
}

}  // namespace tessarel
