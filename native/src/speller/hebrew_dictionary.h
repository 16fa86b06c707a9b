#pragma once
// Finding a spell command that works: a Hebrew dictionary file, the speller
// commands built on it and the fallbacks, each probed by starting it. The
// answer is kept for a minute, so that installing a speller or a dictionary
// while the editor runs is noticed soon, and probing costs at most a few
// short-lived processes a minute.

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "speller/speller_process.h"
#include "stall/clock.h"

namespace tessarel {

/// The spell-command cache: the last answer and when it was found.
class HebrewDictionaryFinder {
public:
  /// How long an answer is kept, in whole seconds elapsed.
  static constexpr std::chrono::seconds kAnswerLifetime{60};
  /// The longest one probe may wait for its speller to start.
  static constexpr std::chrono::seconds kProbeLimit{5};

  /// `folders` gives the dictionary folders to search at each search;
  /// `starter` starts the probed commands; `clock` times the answers. All
  /// three outlive the finder.
  HebrewDictionaryFinder(std::function<std::vector<std::filesystem::path>()> folders, SpellerStarter& starter,
                         const Clock& clock)
      : folders_(std::move(folders)), starter_(starter), clock_(clock) {}

  /// The first candidate that passes its probe, or none: the answer of the
  /// last search when it is less than a minute old, else a new search. The
  /// lock is held through the search, so simultaneous callers wait and then
  /// share its answer. Never fails.
  std::optional<SpellCommand> find_hebrew_dictionary();

private:
  /// Starts the command, writes one line feed, and ends it at once; it
  /// passes when it started and took the line. Its exit is not looked at.
  bool probe(const SpellCommand& command);

  std::function<std::vector<std::filesystem::path>()> folders_;
  SpellerStarter& starter_;
  const Clock& clock_;
  std::mutex mutex_;
  bool searched_ = false;
  std::chrono::nanoseconds found_at_{0};
  std::optional<SpellCommand> answer_;
};

}  // namespace tessarel
