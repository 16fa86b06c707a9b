// Document construction over a 10,000-word English text made of held-out
// tagged sentences (punctuation marks are attached as in ordinary prose and
// are not counted as words); the counter "words/s" is the figure to watch.
//
// Two figures each: "Warm" repeats the work on one thread, so from the
// second iteration on the chunker's per-thread cache answers every sentence
// and the group's chunk cache holds every chunk. "Cold" runs every
// iteration on a new thread with a new group, so both caches start empty;
// only building the thread's chunker from its built-in data is left out of
// the time, since a proofing worker does that once.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "corvel/pos_utils/cached_np_chunker.h"
#include "heldout_corpus.h"
#include "corvel/core/linting/lint_group.h"
#include "new_document.h"
#include "corvel/core/spell/mutable_dictionary.h"

namespace {

constexpr std::size_t kWords = 10000;

bool is_attached_punctuation(const std::string& token) {
  return token == "." || token == "," || token == ";" || token == ":" || token == "!" || token == "?" ||
         token == ")" || token == "'s" || token == "n't";
}

const std::string& english_text() {
  static const std::string text = [] {
    std::string out;
    std::size_t words = 0;
    const auto sentences = corvel::testing::read_heldout(CORVEL_HELDOUT_TSV);
    while (words < kWords && !sentences.empty()) {
      for (const auto& sentence : sentences) {
        for (std::size_t i = 0; i < sentence.words.size(); ++i) {
          const std::string& word = sentence.words[i];
          if (!out.empty() && !is_attached_punctuation(word)) out += ' ';
          out += word;
          if (sentence.gold[i] != corvel::UPOS::PUNCT) ++words;
        }
        if (words >= kWords) break;
      }
    }
    return out;
  }();
  return text;
}

// Words per second of the benchmark's own thread.
void count_words(benchmark::State& state) {
  state.counters["words/s"] =
      benchmark::Counter(static_cast<double>(kWords) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// Words per second of work timed on other threads: a rate counter would
// divide by the waiting thread's own (near zero) processor time.
void count_words(benchmark::State& state, double seconds) {
  state.counters["words/s"] = static_cast<double>(kWords) * static_cast<double>(state.iterations()) / seconds;
}

// Runs `work` on a fresh thread whose chunker is built first, untimed, and
// returns the seconds the work took.
template <typename Work>
double seconds_on_fresh_thread(Work&& work) {
  double seconds = 0;
  std::thread worker([&] {
    corvel::thread_chunker();
    const auto start = std::chrono::steady_clock::now();
    work();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
  worker.join();
  return seconds;
}

// Times each iteration's work, made afresh by `make_work`, on a fresh thread.
template <typename MakeWork>
void time_cold(benchmark::State& state, MakeWork&& make_work) {
  double total = 0;
  for (auto _ : state) {
    auto work = make_work();
    const double seconds = seconds_on_fresh_thread(work);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  count_words(state, total);
}

void BM_NewDocumentWarm(benchmark::State& state) {
  const std::string& text = english_text();
  const auto dictionary = corvel::MutableDictionary::shared_curated();
  for (auto _ : state) {
    benchmark::DoNotOptimize(corvel::new_document(text, *dictionary));
  }
  count_words(state);
}
BENCHMARK(BM_NewDocumentWarm)->Unit(benchmark::kMillisecond);

void BM_NewDocumentCold(benchmark::State& state) {
  const std::string& text = english_text();
  const auto dictionary = corvel::MutableDictionary::shared_curated();
  time_cold(state, [&] { return [&] { benchmark::DoNotOptimize(corvel::new_document(text, *dictionary)); }; });
}
BENCHMARK(BM_NewDocumentCold)->UseManualTime()->Unit(benchmark::kMillisecond);

// With an empty group run over the result: the chunking and the cache
// lookups that every check pays before any rule runs.
void BM_NewDocumentAndEmptyGroupWarm(benchmark::State& state) {
  const std::string& text = english_text();
  const auto dictionary = corvel::MutableDictionary::shared_curated();
  corvel::LintGroup group = corvel::LintGroup::new_empty();
  for (auto _ : state) {
    const corvel::Document doc = corvel::new_document(text, *dictionary);
    benchmark::DoNotOptimize(group.lint(doc));
  }
  count_words(state);
}
BENCHMARK(BM_NewDocumentAndEmptyGroupWarm)->Unit(benchmark::kMillisecond);

void BM_NewDocumentAndEmptyGroupCold(benchmark::State& state) {
  const std::string& text = english_text();
  const auto dictionary = corvel::MutableDictionary::shared_curated();
  time_cold(state, [&] {
    return [&, group = corvel::LintGroup::new_empty()]() mutable {
      const corvel::Document doc = corvel::new_document(text, *dictionary);
      benchmark::DoNotOptimize(group.lint(doc));
    };
  });
}
BENCHMARK(BM_NewDocumentAndEmptyGroupCold)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
