// Lexer throughput on English prose, and a numbers-only text that would
// show a rule going quadratic.

#include <benchmark/benchmark.h>

#include <string>

#include "corvel/core/base/chars.h"
#include "corvel/core/lexing/lexer.h"

namespace {

// About 1 MB of varied English prose with the token kinds the lexer sees in
// practice: words, punctuation, numbers, decades, URLs, addresses and hosts.
std::string english_text(std::size_t bytes) {
  const char* paragraph =
      "The committee met on the 3rd of May, 1998, to review the 1990s budget. "
      "Dr. Smith said: \"We can't keep spending 12.5% more each year!\" Others didn't agree; "
      "they pointed to e.g. the café's accounts at https://example.org/reports?year=1998#summary "
      "and wrote to jane.doe@example.com about it. Well-known figures (roughly 1,000 people) "
      "read the notes on example.net, and the U.S.A. office sent 0x1F copies.\n\n";
  std::string text;
  while (text.size() < bytes) text += paragraph;
  return text;
}

std::string numbers_text(std::size_t bytes) {
  std::string text;
  std::size_t i = 0;
  while (text.size() < bytes) {
    text += std::to_string(i * 7919 % 100000);
    text += (i % 3 == 0) ? "." : (i % 3 == 1 ? "," : " ");
    ++i;
  }
  return text;
}

void BM_LexEnglish1MB(benchmark::State& state) {
  std::string text = english_text(1 << 20);
  corvel::CharVec chars = corvel::chars_from_str(text);
  for (auto _ : state) {
    auto tokens = corvel::lex_tokens(chars);
    benchmark::DoNotOptimize(tokens.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LexEnglish1MB)->Unit(benchmark::kMillisecond);

// The recognisers alone, without building the token list: the part of
// the cost that is not writing tokens into fresh memory.
void BM_LexEnglish1MBScanOnly(benchmark::State& state) {
  std::string text = english_text(1 << 20);
  corvel::CharVec chars = corvel::chars_from_str(text);
  for (auto _ : state) {
    corvel::LexCache cache;
    std::size_t pos = 0, count = 0;
    while (pos < chars.size()) {
      pos += corvel::lex_at(chars, pos, corvel::LexMode::Document, cache).len;
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LexEnglish1MBScanOnly)->Unit(benchmark::kMillisecond);

// Run at 50, 100 and 200 KB: the time per byte stays flat when lexing
// numbers is linear.
void BM_LexNumbers(benchmark::State& state) {
  std::string text = numbers_text(static_cast<std::size_t>(state.range(0)) * 1024);
  corvel::CharVec chars = corvel::chars_from_str(text);
  for (auto _ : state) {
    auto tokens = corvel::lex_tokens(chars);
    benchmark::DoNotOptimize(tokens.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LexNumbers)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
