// Sentences per second through tagging and noun-phrase chunking, over the
// held-out sentences: with the network run every time, and answered from
// the per-thread cache.
#include <benchmark/benchmark.h>

#include "corvel/brill/brill_tagger.h"
#include "corvel/pos_utils/cached_np_chunker.h"
#include "heldout_corpus.h"

namespace corvel {
namespace {

const std::vector<testing::HeldOutSentence>& sentences() {
  static const auto s = testing::read_heldout(CORVEL_HELDOUT_TSV);
  return s;
}

// `cached`: through the per-thread cache (every sentence is met again once
// the held-out set has been gone through); otherwise the network runs.
void tag_and_chunk(benchmark::State& state, bool cached) {
  auto tagger = shared_tagger();
  auto chunker = thread_chunker();
  const auto& all = sentences();
  std::size_t k = 0, done = 0;
  for (auto _ : state) {
    const auto& s = all[k++ % all.size()];
    auto tags = tagger->tag_sentence(s.words);
    if (cached)
      benchmark::DoNotOptimize(chunker->chunk_sentence(s.words, tags));
    else
      benchmark::DoNotOptimize(chunker->chunker().chunk_sentence(s.words, tags));
    ++done;
  }
  state.counters["sentences"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(tag_and_chunk, network, false);
BENCHMARK_CAPTURE(tag_and_chunk, cached, true);

}  // namespace
}  // namespace corvel
