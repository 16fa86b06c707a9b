#pragma once
// The running spellers, one per spell command, kept for the life of the
// process and shared by every Hebrew check: a check only writes its words
// and reads the answers, never paying for a process start and a dictionary
// load per paragraph.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "hebrew/spelling.h"
#include "speller/speller_process.h"

namespace tessarel {

/// The session list, behind one mutex held for a whole conversation, so
/// that conversations never interleave.
class SpellSessions {
public:
  /// The longest one exchange (writing the words, reading their answers)
  /// may take: a speller that stops answering would otherwise hold the
  /// list's mutex, and with it every later check, for good.
  static constexpr std::chrono::seconds kExchangeLimit{5};

  explicit SpellSessions(SpellerStarter& starter, std::chrono::milliseconds exchange_limit = kExchangeLimit)
      : starter_(starter), exchange_limit_(exchange_limit) {}

  /// One verdict per word, in order, from the session of `command`
  /// (started first when there is none), asked in exchanges of at most 200
  /// words, each bounded by the exchange limit. Never fails: when the speller
  /// cannot be started or written to, ends its output, writes what is not
  /// text in its encoding, or does not answer within the exchange limit,
  /// every word counts as correct and a broken session is ended and
  /// removed, so the next call starts a fresh one. No words: no verdicts,
  /// and no process.
  std::vector<hebrew::SpellVerdict> hunspell_session(const SpellCommand& command,
                                                     const std::vector<std::string>& words);

  /// How many spellers the list has started so far. @internal
  std::size_t started() const;

private:
  struct Session {
    SpellCommand command;
    std::unique_ptr<SpellerProcess> process;
    /// Output read past the end of the last answer, for the next one.
    std::string unread;
  };

  /// The conversation; none when the session broke.
  std::optional<std::vector<hebrew::SpellVerdict>> converse(Session& session, const std::vector<std::string>& words);

  SpellerStarter& starter_;
  const std::chrono::milliseconds exchange_limit_;
  mutable std::mutex mutex_;
  std::vector<Session> sessions_;
  std::size_t started_ = 0;
};

}  // namespace tessarel
