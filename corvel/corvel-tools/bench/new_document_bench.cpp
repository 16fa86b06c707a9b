// Document construction over a 10,000-word English text made of held-out
// tagged sentences; the counter "words/s" is the figure to watch. After the
// first iteration the chunker's per-thread cache answers every sentence.

#include <benchmark/benchmark.h>

#include <string>

#include "heldout_corpus.h"
#include "linting/lint_group.h"
#include "new_document.h"
#include "spell/mutable_dictionary.h"

namespace {

std::string english_text(std::size_t word_count) {
  std::string text;
  std::size_t words = 0;
  const auto sentences = corvel::testing::read_heldout(CORVEL_HELDOUT_TSV);
  while (words < word_count && !sentences.empty()) {
    for (const auto& sentence : sentences) {
      for (const std::string& word : sentence.words) {
        if (!text.empty()) text += ' ';
        text += word;
        ++words;
      }
      if (words >= word_count) break;
    }
  }
  return text;
}

void BM_NewDocument(benchmark::State& state) {
  const std::string text = english_text(10000);
  const auto dictionary = corvel::MutableDictionary::shared_curated();
  for (auto _ : state) {
    benchmark::DoNotOptimize(corvel::new_document(text, *dictionary));
  }
  state.counters["words/s"] = benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NewDocument)->Unit(benchmark::kMillisecond);

// The same with an empty group run over the result: the chunking and the
// cache lookups that every check pays before any rule runs.
void BM_NewDocumentAndEmptyGroup(benchmark::State& state) {
  const std::string text = english_text(10000);
  const auto dictionary = corvel::MutableDictionary::shared_curated();
  corvel::LintGroup group = corvel::LintGroup::new_empty();
  for (auto _ : state) {
    const corvel::Document doc = corvel::new_document(text, *dictionary);
    benchmark::DoNotOptimize(group.lint(doc));
  }
  state.counters["words/s"] = benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NewDocumentAndEmptyGroup)->Unit(benchmark::kMillisecond);

}  // namespace
