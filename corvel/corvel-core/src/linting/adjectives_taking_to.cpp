#include "corvel/core/linting/adjectives_taking_to.h"

namespace corvel {

const WordSet& adjectives_taking_to() {
  // A function-local static: its initialisation runs once, under the
  // language's own guard.
  static const WordSet set = [] {
    WordSet words;
    for (std::string_view word :
         {"accustomed", "addicted", "adjacent", "allergic", "attached", "attuned", "committed", "connected",
          "dedicated", "devoted", "immune", "oblivious", "opposed", "partial", "prone", "receptive", "related",
          "resistant", "sensitive", "subject", "susceptible", "used"}) {
      words.add(word);
    }
    return words;
  }();
  return set;
}

}  // namespace corvel
