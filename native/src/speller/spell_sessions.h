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
#include <string_view>
#include <vector>

#include "hebrew/spelling.h"
#include "speller/speller_process.h"

namespace tessarel {

/// What the speller answered for the words of one call: one entry per word,
/// in order, none for a word it never answered; and, when some went
/// unanswered, why, as a short phrase the page places in its notice.
struct SpellAnswer {
  std::vector<std::optional<hebrew::SpellVerdict>> verdicts;
  std::optional<std::string> unchecked;
  friend bool operator==(const SpellAnswer&, const SpellAnswer&) = default;
};

/// Why a speller left words unanswered.
namespace unchecked_because {
inline constexpr std::string_view kNotStarted = "the speller could not be started";
inline constexpr std::string_view kNotSent = "the words could not be handed to the speller";
inline constexpr std::string_view kEnded = "the speller stopped before it had answered";
inline constexpr std::string_view kSilent = "the speller stopped answering";
inline constexpr std::string_view kNotText = "the speller answered with what is not text";
inline constexpr std::string_view kTooLong = "the speller's answer was far longer than any real one";
}  // namespace unchecked_because

/// The session list, behind one mutex held for a whole conversation, so
/// that conversations never interleave.
class SpellSessions {
public:
  /// The longest the speller may stay silent while answers are owed: a
  /// speller that stops answering would otherwise hold the list's mutex,
  /// and with it every later check, for good. It bounds the wait for each
  /// line of the answer (a fresh speller's version line, once its
  /// dictionary is loaded, then each word's answer), not for a whole
  /// exchange: a working speller can spend
  /// a second or more on the suggestions for one unknown word, and an
  /// exchange holds many.
  static constexpr std::chrono::seconds kExchangeLimit{5};

  explicit SpellSessions(SpellerStarter& starter, std::chrono::milliseconds exchange_limit = kExchangeLimit)
      : starter_(starter), exchange_limit_(exchange_limit) {}

  /// One entry per word, in order, from the session of `command` (started
  /// first when there is none), asked in exchanges of at most 200 distinct
  /// words; a word asked twice in one call is sent once. An exchange that
  /// fails (the speller cannot be written to, ends its output, writes what
  /// is not text in its encoding or more than any answer holds, or is
  /// silent past the exchange limit) ends that session and is tried once
  /// more with a fresh speller. When that fails too, or no speller can be
  /// started, the words not yet answered stay without a verdict and the
  /// answer says why; the broken session is gone, so the next call starts
  /// a fresh one. No words: no verdicts, and no process.
  SpellAnswer hunspell_session(const SpellCommand& command, const std::vector<std::string>& words);

  /// How many spellers the list has started so far. @internal
  std::size_t started() const;

private:
  struct Session {
    SpellCommand command;
    std::unique_ptr<SpellerProcess> process;
    /// Output read past the end of the last answer, for the next one.
    std::string unread;
  };

  /// The verdicts of one exchange, or why it failed.
  struct Exchange {
    std::vector<hebrew::SpellVerdict> verdicts;
    std::string failure;
    /// Whether the speller was stopped at its cap.
    bool stopped = false;
  };

  /// Starts a session of `command` at the end of the list; false when no
  /// speller could be started.
  bool start(const SpellCommand& command);
  /// The conversation; `failure` set when the session broke.
  Exchange converse(Session& session, const std::vector<std::string>& words);

  SpellerStarter& starter_;
  const std::chrono::milliseconds exchange_limit_;
  mutable std::mutex mutex_;
  std::vector<Session> sessions_;
  std::size_t started_ = 0;
};

}  // namespace tessarel
