// The spelling rule on a paste of 5,000 distinct base64-like tokens against
// the curated dictionary, with the trie index and with the dictionary's
// linear scan; one misspelling searched by each; and the index's build.
// Every check starts with an empty suggestion cache, so each one searches
// its first hundred unknown words.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "corvel/core/linting/spell_check.h"
#include "corvel/core/spell/mutable_dictionary.h"

namespace {

using namespace corvel;

// Hands the rule a search that outlives it, so the index is built once
// outside the timed loop.
class Borrowed final : public SimilarWordSearch {
public:
  explicit Borrowed(const SimilarWordSearch& inner) : inner_(&inner) {}
  std::vector<SimilarWord> similar_words(CharSlice w, std::uint8_t d, std::size_t k) const override {
    return inner_->similar_words(w, d, k);
  }
  std::vector<SimilarWord> search(CharSlice w, std::span<const std::uint8_t> ds, std::size_t k,
                                  const CandidateFilter& accept) const override {
    return inner_->search(w, ds, k, accept);
  }

private:
  const SimilarWordSearch* inner_;
};

Document paste(std::size_t tokens) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::mt19937 rng(42);
  std::string text;
  for (std::size_t i = 0; i < tokens; ++i) {
    if (i > 0) text += ' ';
    text += 'Q';
    for (int k = 0; k < 15; ++k) text += alphabet[rng() % alphabet.size()];
  }
  // No word of the paste is in the dictionary, so no token needs a record.
  return Document::from_phrase(text);
}

const Document& paste_document() {
  static const Document doc = paste(5000);
  return doc;
}

void BM_PasteIndexed(benchmark::State& state) {
  const auto dict = MutableDictionary::shared_curated();
  const IndexedSimilarWordSearch index(*dict);
  for (auto _ : state) {
    SpellCheck rule(dict, Dialect::American, std::make_unique<Borrowed>(index));
    benchmark::DoNotOptimize(rule.lint(paste_document()));
  }
}
BENCHMARK(BM_PasteIndexed)->Unit(benchmark::kMillisecond);

void BM_PasteScan(benchmark::State& state) {
  const auto dict = MutableDictionary::shared_curated();
  const ScanSimilarWordSearch scan(*dict);
  for (auto _ : state) {
    SpellCheck rule(dict, Dialect::American, std::make_unique<Borrowed>(scan));
    benchmark::DoNotOptimize(rule.lint(paste_document()));
  }
}
BENCHMARK(BM_PasteScan)->Unit(benchmark::kMillisecond)->Iterations(2);

// The first check of a fresh rule, the index's build included.
void BM_PasteFirstCheck(benchmark::State& state) {
  const auto dict = MutableDictionary::shared_curated();
  for (auto _ : state) {
    SpellCheck rule(dict, Dialect::American);
    benchmark::DoNotOptimize(rule.lint(paste_document()));
  }
}
BENCHMARK(BM_PasteFirstCheck)->Unit(benchmark::kMillisecond);

void BM_IndexBuild(benchmark::State& state) {
  const auto dict = MutableDictionary::shared_curated();
  for (auto _ : state) benchmark::DoNotOptimize(IndexedSimilarWordSearch(*dict));
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);

void one_word(benchmark::State& state, bool indexed, const char* word) {
  const auto dict = MutableDictionary::shared_curated();
  const IndexedSimilarWordSearch index(*dict);
  const ScanSimilarWordSearch scan(*dict);
  const SimilarWordSearch& search = indexed ? static_cast<const SimilarWordSearch&>(index) : scan;
  const CharVec chars = chars_from_str(word);
  const std::array<std::uint8_t, 3> distances = {2, 3, 4};
  for (auto _ : state) {
    benchmark::DoNotOptimize(search.search(chars, distances, 200, [](const SimilarWord&) { return true; }));
  }
}
BENCHMARK_CAPTURE(one_word, teh_indexed, true, "teh")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(one_word, teh_scan, false, "teh")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(one_word, recieve_indexed, true, "recieve")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(one_word, recieve_scan, false, "recieve")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(one_word, base64_indexed, true, "QmFzZTY0IGxpa2U")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(one_word, base64_scan, false, "QmFzZTY0IGxpa2U")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
