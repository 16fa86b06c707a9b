#include "speller/spell_sessions.h"

#include <algorithm>
#include <unordered_map>

#include "base/utf8.h"
#include "speller/iso_8859_8.h"

namespace tessarel {
namespace {

using SteadyClock = std::chrono::steady_clock;

/// The most a speller may write for one exchange before it counts as
/// broken: well beyond any real answer (a batch of words with their
/// suggestions), and a bound on the editor's memory when a speller talks
/// without end.
constexpr std::size_t kMostAnswerBytes = 4 << 20;

/// The most words sent in one exchange. The words are all written before
/// their answers are read, so a batch must fit in the speller's input pipe
/// together with its answers in the output pipe: with more, the speller
/// would wait for its answers to be read while the editor waits for its
/// words to be taken.
constexpr std::size_t kWordsPerExchange = 200;

/// The size of each read, as a buffered reader over the speller's output.
constexpr std::size_t kReadSize = 8192;

}  // namespace

std::size_t SpellSessions::started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

bool SpellSessions::start(const SpellCommand& command) {
  auto process = starter_.start(command, SteadyClock::now() + exchange_limit_);
  if (!process) return false;
  ++started_;
  sessions_.push_back({command, std::move(process).value(), {}});
  return true;
}

SpellAnswer SpellSessions::hunspell_session(const SpellCommand& command, const std::vector<std::string>& words) {
  SpellAnswer answer;
  answer.verdicts.resize(words.size());
  if (words.empty()) return answer;

  // The speller's verdict depends on the word alone: a word met again in
  // the same text is not asked again (a paragraph often repeats its
  // unknown words, and each costs the speller its suggestions).
  std::vector<std::string> distinct;
  std::vector<std::size_t> asked_as(words.size());
  {
    std::unordered_map<std::string_view, std::size_t> seen;
    for (std::size_t i = 0; i < words.size(); ++i) {
      auto [at, added] = seen.try_emplace(words[i], distinct.size());
      if (added) distinct.push_back(words[i]);
      asked_as[i] = at->second;
    }
  }
  std::vector<hebrew::SpellVerdict> answered;
  answered.reserve(distinct.size());

  std::lock_guard lock(mutex_);
  auto session_of = [&]() -> Session* {
    auto found = std::find_if(sessions_.begin(), sessions_.end(),
                              [&](const Session& session) { return session.command == command; });
    return found == sessions_.end() ? nullptr : &*found;
  };
  auto drop = [&](Session* broken) {
    // A broken session is never kept: its process ends here.
    sessions_.erase(sessions_.begin() + (broken - sessions_.data()));
  };

  Session* session = session_of();
  if (session == nullptr && start(command)) session = &sessions_.back();
  if (session == nullptr) answer.unchecked = std::string(unchecked_because::kNotStarted);

  for (std::size_t first = 0; session != nullptr && first < distinct.size(); first += kWordsPerExchange) {
    const auto begin = distinct.begin() + static_cast<std::ptrdiff_t>(first);
    const std::vector<std::string> batch(
        begin, begin + static_cast<std::ptrdiff_t>(std::min(kWordsPerExchange, distinct.size() - first)));
    Exchange exchange = converse(*session, batch);
    if (exchange.stopped) {
      // Its words would make a fresh speller grow as far again.
      answer.unchecked = exchange.failure;
      drop(session);
      break;
    }
    if (!exchange.failure.empty()) {
      // One more try for this batch alone, with a fresh speller: a speller
      // that crashed on a word, or lost its way in the conversation, often
      // answers the same words when started again.
      drop(session);
      session = start(command) ? &sessions_.back() : nullptr;
      if (session != nullptr) exchange = converse(*session, batch);
      if (session == nullptr || !exchange.failure.empty()) {
        answer.unchecked = session == nullptr ? std::string(unchecked_because::kNotStarted) : exchange.failure;
        if (session != nullptr) drop(session);
        break;
      }
    }
    answered.insert(answered.end(), std::make_move_iterator(exchange.verdicts.begin()),
                    std::make_move_iterator(exchange.verdicts.end()));
  }

  for (std::size_t i = 0; i < words.size(); ++i) {
    if (asked_as[i] < answered.size()) answer.verdicts[i] = answered[asked_as[i]];
  }
  return answer;
}

SpellSessions::Exchange SpellSessions::converse(Session& session, const std::vector<std::string>& words) {
  // The limit bounds the speller's silence: each line it writes gives it
  // the whole limit again for the next.
  auto deadline = SteadyClock::now() + exchange_limit_;
  const bool one_byte_hebrew = session.command.program == kHspell;
  // A speller stopped from this side (its work grew past its cap) says so
  // in place of what the conversation saw of it.
  auto failed = [&](std::string_view why) {
    std::optional<std::string> stopped = session.process->stopped_because();
    return Exchange{{}, stopped ? *stopped : std::string(why), stopped.has_value()};
  };

  std::string lines = hebrew::hunspell_lines(words);
  if (one_byte_hebrew) {
    auto encoded = to_iso_8859_8(lines);
    if (!encoded) return failed(unchecked_because::kNotSent);
    lines = std::move(*encoded);
  }
  if (!session.process->write_all(lines, deadline)) return failed(unchecked_because::kNotSent);

  // Each input line's answer ends with a blank line; the version line a
  // fresh speller writes first is not blank, so it is carried along and
  // skipped by the reader of the answer.
  std::string answer;
  std::size_t blank_lines = 0;
  std::size_t read_bytes = 0;
  std::string& unread = session.unread;
  while (blank_lines < words.size()) {
    const std::size_t end = unread.find('\n');
    if (end == std::string::npos) {
      if (read_bytes > kMostAnswerBytes) return failed(unchecked_because::kTooLong);
      const std::size_t before = unread.size();
      switch (session.process->read_some(unread, kReadSize, deadline)) {
        case ReadEnd::Data: break;
        case ReadEnd::TimedOut: return failed(unchecked_because::kSilent);
        case ReadEnd::Finished:
        case ReadEnd::Failed: return failed(unchecked_because::kEnded);
      }
      read_bytes += unread.size() - before;
      continue;
    }
    std::string line = unread.substr(0, end);
    unread.erase(0, end + 1);
    if (one_byte_hebrew) {
      auto decoded = from_iso_8859_8(line);
      if (!decoded) return failed(unchecked_because::kNotText);
      line = std::move(*decoded);
    } else if (!is_utf8(line)) {
      return failed(unchecked_because::kNotText);
    }
    // Every line is progress: the version line once the dictionary is
    // loaded, then the answers word by word.
    deadline = SteadyClock::now() + exchange_limit_;
    if (hebrew::is_blank(line)) ++blank_lines;
    answer += line;
    answer += '\n';
  }
  return {hebrew::read_verdicts(answer, words.size()), {}};
}

}  // namespace tessarel
