/*
 * Picks a working spell command by probing the candidates in order and caching the first that
 * passes. Finding none is cached too, and one mutex guards the cache throughout a search.
 */
#include "speller/hebrew_dictionary.h"

namespace tessarel {

std::optional<SpellCommand> HebrewDictionaryFinder::find_hebrew_dictionary() {
  std::lock_guard lock(mutex_);
  const std::chrono::nanoseconds now = clock_.since_boot();
  if (searched_ && std::chrono::duration_cast<std::chrono::seconds>(now - found_at_) < kAnswerLifetime) return answer_;

  answer_.reset();
  for (const SpellCommand& candidate : spell_candidates(find_dictionary_base(folders_()))) {
    if (probe(candidate)) {
      answer_ = candidate;
      break;
    }
  }
  searched_ = true;
  // Read again because probes can take seconds: the answer's lifetime counts from the end of the
  // search.
  found_at_ = clock_.since_boot();
  return answer_;
}

bool HebrewDictionaryFinder::probe(const SpellCommand& command) {
  const auto deadline = std::chrono::steady_clock::now() + kProbeLimit;
  auto process = starter_.start(command, deadline);
  if (!process) return false;
  // Ending the process closes its input and waits for it.
  return static_cast<bool>(process.value()->write_all("\n", deadline));
}

}  // namespace tessarel
