// The engine's side of the spelling comparison (spelling_comparison.py):
// reads one word a line and prints, for each, one line of JSON: whether the
// curated dictionary knows it as written, its first ten suggestions in
// ranking order, and the milliseconds the suggestions took. Candidates are
// searched as the spelling rule does, at distance 2, then 3, then 4, until
// some are found.

#include <chrono>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/core/spell/suggestions.h"

int main() {
  using namespace corvel;
  const auto dictionary = MutableDictionary::shared_curated();
  std::string word;
  while (std::getline(std::cin, word)) {
    const CharVec chars = chars_from_str(word);
    const bool known = dictionary->has_exact_word(chars);
    const auto start = std::chrono::steady_clock::now();
    std::vector<CharSlice> ranked;
    for (std::uint8_t distance = 2; distance <= 4 && ranked.empty(); ++distance) {
      ranked = spell_check::suggest(chars, dictionary->similar_words(chars, distance, 100));
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    nlohmann::json suggestions = nlohmann::json::array();
    for (std::size_t i = 0; i < ranked.size() && i < 10; ++i) suggestions.push_back(chars_to_string(ranked[i]));
    std::cout << nlohmann::json{{"word", word}, {"known", known}, {"suggestions", suggestions}, {"ms", ms}}.dump()
              << std::endl;
  }
  return 0;
}
