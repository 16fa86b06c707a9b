// The engine's side of the spelling comparison (spelling_comparison.py):
// reads one word a line and prints, for each, one line of JSON: whether the
// curated dictionary knows it as written, its first ten suggestions in
// ranking order, and the milliseconds the suggestions took. The suggestions
// are the spelling rule's own for American English, through the
// dictionary's shared similar-words index (built before the first word is
// timed): candidates at distance 2, then 3, then 4 until some are found,
// all of them ranked before the list is cut.

#include <chrono>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/core/spell/similar_word_search.h"
#include "corvel/core/spell/suggestions.h"

int main() {
  using namespace corvel;
  const auto dictionary = MutableDictionary::shared_curated();
  const auto index = shared_similar_word_index(dictionary);
  std::string word;
  while (std::getline(std::cin, word)) {
    const CharVec chars = chars_from_str(word);
    const bool known = dictionary->has_exact_word(chars);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::u32string> ranked = spell_check::dialect_suggestions(*index, chars, Dialect::American, 10);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    nlohmann::json suggestions = nlohmann::json::array();
    for (const std::u32string& s : ranked) suggestions.push_back(chars_to_string(CharVec(s.begin(), s.end())));
    std::cout << nlohmann::json{{"word", word}, {"known", known}, {"suggestions", suggestions}, {"ms", ms}}.dump()
              << std::endl;
  }
  return 0;
}
