// The Hebrew check over a long real text: the lines holding a Hebrew letter
// of the two manuals LyX ships in Hebrew (Debian's lyx-common), about
// 66,000 characters, through the real Hunspell with Debian's he_IL
// dictionary, beside Hunspell listing the unknown words of the same text.
// Build it in Release:
//   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel -j3 --target tessarel_hebrew_check_bench
//   build-rel/native/src/commands/tessarel_hebrew_check_bench
//
// Figures:
// - "one call": the whole text as one check, the speller already running
//   (its start and dictionary load are timed apart, as "speller start").
// - "block by block": each line its own check, one after the other, as the
//   editor sends a document's blocks: each after its lead, the line before
//   it and a space, at most its last 600 characters, from the first
//   sentence end in those on when it was cut. Unknown words are counted in
//   the blocks alone, not in their leads.
// - "hunspell -l": one Hunspell run listing the unknown words of the whole
//   text, its start and dictionary load included; it computes no
//   suggestions, which the check needs for every unknown word.
// Words are the checked words of the text (`hebrew_words`).

#include <chrono>
#include <cstdio>

#include <utf8/utf8.h>

#include "hebrew/words.h"
#include "hebrew_check.h"
#include "../tests/lyx_hebrew.h"

namespace {

using Stopwatch = std::chrono::steady_clock;

double seconds_since(Stopwatch::time_point start) {
  return std::chrono::duration<double>(Stopwatch::now() - start).count();
}

std::size_t misspelt(const tessarel::HebrewCheck& check, std::size_t from = 0) {
  std::size_t count = 0;
  for (const auto& complaint : check.complaints)
    count += complaint.from >= from && complaint.message == tessarel::kNotInHebrewDictionary;
  return count;
}

std::string encoded(const std::u32string& chars) {
  std::string out;
  for (char32_t c : chars) tessarel::utf8::append(out, c);
  return out;
}

/// The lead the editor sends before a block whose previous block is `prev`.
std::u32string lead_after(std::u32string prev) {
  prev += U' ';
  if (prev.size() <= 600) return prev;
  prev.erase(0, prev.size() - 600);
  for (std::size_t i = 0; i + 2 < prev.size(); ++i) {
    if ((prev[i] == U'.' || prev[i] == U'!' || prev[i] == U'?') && prev[i + 1] == U' ' && prev[i + 2] != U' ') {
      std::size_t start = i + 1;
      while (start < prev.size() && prev[start] == U' ') ++start;
      return prev.substr(start);
    }
  }
  return prev;
}

void report(const char* what, double seconds, std::size_t words, std::size_t found) {
  std::printf("%-16s %9.2f s %10.0f words/s  %5zu unknown words\n", what, seconds, words / seconds, found);
}

}  // namespace

int main() {
  using namespace tessarel;
  const auto lines = testing::lyx_hebrew_lines();
  if (!lines) {
    std::fprintf(stderr, "The LyX manuals in Hebrew are not installed (package lyx-common).\n");
    return 1;
  }
  std::string text;
  for (const auto& line : *lines) text += line;
  const std::size_t words = hebrew::hebrew_words(hebrew::collect_chars(text)).size();
  std::printf("%zu lines, %zu characters, %zu checked words\n", lines->size(), hebrew::collect_chars(text).size(),
              words);

  const SystemClock clock;
  HebrewSpeller speller(SpellerPlaces::from_environment(std::nullopt), clock);
  auto start = Stopwatch::now();
  (void)check_hebrew_text("שלום", {}, speller);
  std::printf("%-16s %9.2f s\n", "speller start", seconds_since(start));

  start = Stopwatch::now();
  const HebrewCheck whole = check_hebrew_text(text, {}, speller);
  report("one call", seconds_since(start), words, misspelt(whole));
  if (whole.unchecked) std::printf("  spelling unchecked: %s\n", whole.unchecked->c_str());

  start = Stopwatch::now();
  std::size_t found = 0;
  std::size_t unchecked = 0;
  std::u32string prev;
  bool first = true;
  for (const auto& line : *lines) {
    std::u32string chars = hebrew::collect_chars(line.substr(0, line.size() - 1));
    const std::u32string lead = first ? U"" : lead_after(prev);
    first = false;
    const HebrewCheck block = check_hebrew_text(encoded(lead + chars), {}, speller);
    found += misspelt(block, lead.size());
    unchecked += block.unchecked.has_value();
    prev = std::move(chars);
  }
  report("block by block", seconds_since(start), words, found);
  if (unchecked > 0) std::printf("  %zu blocks with spelling unchecked\n", unchecked);

  start = Stopwatch::now();
  const auto listed = testing::hunspell_unknown_words(text);
  if (!listed) {
    std::fprintf(stderr, "hunspell -d he_IL -l could not be run.\n");
    return 1;
  }
  std::size_t hebrew = 0;
  for (const auto& word : *listed) hebrew += testing::holds_hebrew_letter(word);
  report("hunspell -l", seconds_since(start), words, hebrew);
  return 0;
}
