// Building a dictionary from a 50,000-word list, and ranked suggestions for
// 100 distinct misspellings against it. The list is synthetic: made-up
// words with the affix flags of real entries, so expansion does the same
// work per entry as on the curated list.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "corvel/core/spell/embedded_data.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/core/spell/suggestions.h"

namespace {

using corvel::MutableDictionary;

const char* const flag_sets[] = {"~NSgV", "~NSgVJ", "~Vbd>GSNgZ", "~J^>pNVU", "NOg", "~NwSJVGdrE!", "J", "Vbd", "N"};

std::string synthetic_word(std::mt19937& rng) {
  static const char consonants[] = "bcdfghjklmnprstvwz";
  static const char vowels[] = "aeiou";
  std::uniform_int_distribution<int> syllables(2, 4), c(0, 17), v(0, 4);
  std::string w;
  for (int i = syllables(rng); i > 0; --i) {
    w += consonants[c(rng)];
    w += vowels[v(rng)];
  }
  w += consonants[c(rng)];
  return w;
}

const std::string& word_list() {
  static const std::string text = [] {
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<int> pick(0, 8);
    std::string t = "50000\n";
    for (int i = 0; i < 50000; ++i) t += synthetic_word(rng) + "/" + flag_sets[pick(rng)] + "\n";
    return t;
  }();
  return text;
}

void BM_BuildFrom50000Words(benchmark::State& state) {
  std::size_t words = 0;
  for (auto _ : state) {
    auto dict = MutableDictionary::from_word_list(word_list(), corvel::embedded::annotations);
    words = dict.value().word_count();
    benchmark::DoNotOptimize(words);
  }
  state.counters["dictionary_words"] = static_cast<double>(words);
}
BENCHMARK(BM_BuildFrom50000Words)->Unit(benchmark::kMillisecond);

// The real curated list, as the engine builds it once per process.
void BM_BuildCurated(benchmark::State& state) {
  std::size_t words = 0;
  for (auto _ : state) {
    auto dict = MutableDictionary::from_word_list(corvel::embedded::curated_words, corvel::embedded::annotations);
    words = dict.value().word_count();
    benchmark::DoNotOptimize(words);
  }
  state.counters["dictionary_words"] = static_cast<double>(words);
}
BENCHMARK(BM_BuildCurated)->Unit(benchmark::kMillisecond);

void BM_Suggest100Misspellings(benchmark::State& state) {
  static const MutableDictionary dict =
      std::move(MutableDictionary::from_word_list(word_list(), corvel::embedded::annotations)).value();
  // Misspell listed words: one letter changed, one dropped or doubled.
  std::vector<corvel::CharVec> queries;
  {
    auto iter = dict.words_iter();
    std::mt19937 rng(7);
    while (queries.size() < 100) {
      auto w = iter->next();
      if (!w) break;
      corvel::CharVec q(w->begin(), w->end());
      if (q.size() < 5) continue;
      const std::size_t at = 1 + queries.size() % (q.size() - 2);
      switch (queries.size() % 3) {
        case 0: q[at] = U'q'; break;
        case 1: q.erase(q.begin() + static_cast<std::ptrdiff_t>(at)); break;
        default: q.insert(q.begin() + static_cast<std::ptrdiff_t>(at), q[at]); break;
      }
      queries.push_back(std::move(q));
    }
  }
  for (auto _ : state) {
    for (const auto& q : queries) {
      auto found = corvel::spell_check::suggest(q, dict.similar_words(q, 2, 100));
      benchmark::DoNotOptimize(found);
    }
  }
  state.counters["dictionary_words"] = static_cast<double>(dict.word_count());
}
BENCHMARK(BM_Suggest100Misspellings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
