// Building the stored rule-language rules into their group, as every build
// of a curated group does (the parses come from the parse cache after the
// first round), and running that group over a thousand words of prose.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "corvel/core/document/document.h"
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

}  // namespace

BENCHMARK_MAIN();
