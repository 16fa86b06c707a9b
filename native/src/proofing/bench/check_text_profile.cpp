// One whole-text check of the first N words of the Brown corpus (default
// 20,000), with every rule of the curated group on, for a profiler that
// counts instructions: run it under
//   valgrind --tool=callgrind --toggle-collect='tessarel::(anonymous namespace)::checked*' \
//     build/native/src/proofing/tessarel_proofing_profile 20000
// and only the check (document and rules) is counted, not the checker's
// build nor what the process loads once. Prints the number of findings, so two builds can be compared.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "brown_text.h"
#include "corvel/tools/new_document.h"
#include "proofing/checker.h"

namespace tessarel {
namespace {

// Kept out of line so the profiler's toggle finds it by name.
[[gnu::noinline]] std::size_t checked(Checker& checker, const std::string& text) {
  const corvel::Document document =
      corvel::new_document_for(text, *checker.dictionary, checker.group.noun_phrase_gate());
  return checker.group.lint(document).size();
}

}  // namespace
}  // namespace tessarel

int main(int argc, char** argv) {
  using namespace tessarel;
  const std::size_t words = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
  const std::string text = corvel::testing::brown_text(CORVEL_BROWN_DIR, words);
  if (text.empty()) {
    std::fprintf(stderr, "no corpus at %s (run npm ci)\n", CORVEL_BROWN_DIR);
    return 1;
  }
  Checker checker = build_checker({}, 0);
  corvel::LintGroupSettings::set_all(checker.group, corvel::RuleState::On);
  // A first check outside the count loads what every process loads once
  // (the tagger, the chunker, the index of similar words), as the editor's
  // workers have before the user's text arrives.
  {
    const corvel::Document warm =
        corvel::new_document_for("A frist check.", *checker.dictionary, checker.group.noun_phrase_gate());
    checker.group.lint(warm);
  }
  // Further rounds (a second argument) repeat the check with the chunk
  // cache emptied first, so that a sampling profiler sees mostly the check.
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
  std::size_t findings = 0;
  for (int round = 0; round < rounds; ++round) {
    checker.group.chunk_cache = corvel::ChunkCache{};
    findings = checked(checker, text);
  }
  std::printf("%zu findings\n", findings);
  return 0;
}
