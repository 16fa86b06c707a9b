// Building the stored rule-language rules into their group, as every build
// of a curated group does (the parses come from the parse cache after the
// first round), and running that group over a thousand words of prose.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "corvel/core/document/document.h"
#include "corvel/core/expr/combinators.h"
#include "corvel/core/rulelang/stored_rules.h"

namespace {

using namespace corvel;

void BM_BuildStoredRules(benchmark::State& state) {
  for (auto _ : state) {
    LintGroup group = rulelang_rules_curated();
    benchmark::DoNotOptimize(group.expr_linters.size());
  }
}
BENCHMARK(BM_BuildStoredRules)->Unit(benchmark::kMicrosecond);

void BM_LintProseWithStoredRules(benchmark::State& state) {
  std::ifstream in(CORVEL_CLEAN_PROSE);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Document doc = Document::from_phrase(text);
  for (auto _ : state) {
    // A fresh group each round, so the chunk cache does not answer.
    state.PauseTiming();
    LintGroup group = rulelang_rules_curated();
    state.ResumeTiming();
    benchmark::DoNotOptimize(group.lint(doc).size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LintProseWithStoredRules)->Unit(benchmark::kMicrosecond);

// A clause that opens with a long run of tokens that are not words (here
// brackets), then a few words: the start anchor is tried at every cursor,
// as a rule that begins with it is. The cost per token stays flat as the
// run grows.
std::string non_word_run(std::int64_t tokens) { return std::string(static_cast<std::size_t>(tokens), '(') + " red car"; }

void BM_StartAnchorAfterNonWordRun(benchmark::State& state) {
  const Document doc = Document::from_phrase(non_word_run(state.range(0)));
  AnchorStart anchor;
  for (auto _ : state) {
    std::size_t matches = 0;
    for (std::size_t cursor = 0; cursor <= doc.tokens().size(); ++cursor) {
      matches += anchor.run(cursor, doc.tokens(), doc.source()).has_value();
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StartAnchorAfterNonWordRun)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

// The same clause through every stored rule.
void BM_StoredRulesAfterNonWordRun(benchmark::State& state) {
  const Document doc = Document::from_phrase(non_word_run(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    LintGroup group = rulelang_rules_curated();
    state.ResumeTiming();
    benchmark::DoNotOptimize(group.lint(doc).size());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoredRulesAfterNonWordRun)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
