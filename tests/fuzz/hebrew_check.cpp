// The Hebrew checks of one paragraph, and the speller's answer read back
// and joined to them. The input is the paragraph, then (after a NUL) what
// the speller printed.

#include "harness.h"
#include "hebrew/check.h"
#include "hebrew/spelling.h"
#include "hebrew/words.h"

using namespace tessarel;

// Runs one input through the checks, then through the speller path, and aborts when a result
// breaks a bound. The word list fixes how many verdicts are read, whatever the output holds.
// Lending changes the findings in place before they hide overlapping words from the misspellings.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::as_text(data, size);
  const std::size_t nul = input.find('\0');
  const std::string_view text = input.substr(0, nul);
  // Without a NUL, npos + 1 would wrap to 0 and hand the paragraph over as speller output too.
  const std::string_view output = nul == std::string_view::npos ? std::string_view{} : input.substr(nul + 1);

  // Spans count characters, not bytes: two Hebrew letters take four bytes but bound a span at 2.
  const std::size_t chars = hebrew::collect_chars(text).size();
  std::vector<hebrew::HebrewFinding> findings = hebrew::check(text);
  std::size_t last_from = 0;
  for (const auto& finding : findings) {
    FUZZ_CHECK(finding.from <= finding.to && finding.to <= chars);
    FUZZ_CHECK(finding.from >= last_from);
    // Holds only before lending, which can put several suggestions in place of the one.
    FUZZ_CHECK(finding.suggestions.size() == 1);
    last_from = finding.from;
  }

  const std::vector<std::string> words = hebrew::spelling_words(text);
  const std::string lines = hebrew::hunspell_lines(words);
  FUZZ_CHECK(lines.size() >= words.size());
  const auto verdicts = hebrew::read_verdicts(output, words.size());
  FUZZ_CHECK(verdicts.size() == words.size());
  hebrew::lend_suggestions(text, verdicts, findings);
  for (const auto& finding : findings) FUZZ_CHECK(finding.suggestions.size() <= hebrew::kMostSuggestions);
  // The output's first eight bytes double as a user's word, possibly cut inside a character.
  const auto wrong = hebrew::misspellings(text, verdicts, findings, {std::string(output.substr(0, 8))});
  for (const auto& word : wrong) {
    FUZZ_CHECK(word.from <= word.to && word.to <= chars);
    FUZZ_CHECK(word.suggestions.size() <= hebrew::kMostSuggestions);
  }
  return 0;
}
