#include "speller/spell_sessions.h"

#include <algorithm>

#include "base/utf8.h"
#include "speller/iso_8859_8.h"

namespace tessarel {
namespace {

using SteadyClock = std::chrono::steady_clock;

/// The most a speller may write for one check before it counts as broken:
/// well beyond any real answer (a paragraph's words with their suggestions),
/// and a bound on the editor's memory when a speller talks without end.
constexpr std::size_t kMostAnswerBytes = 4 << 20;

/// The most words sent in one exchange. The words are all written before
/// their answers are read, so a batch must fit in the speller's input pipe
/// together with its answers in the output pipe: with more, the speller
/// would wait for its answers to be read while the editor waits for its
/// words to be taken. Each exchange has its own time limit, so a long
/// paragraph is not cut short by the bound meant for a silent speller.
constexpr std::size_t kWordsPerExchange = 200;

/// The size of each read, as a buffered reader over the speller's output.
constexpr std::size_t kReadSize = 8192;

std::vector<hebrew::SpellVerdict> all_correct(std::size_t count) { return std::vector<hebrew::SpellVerdict>(count); }

}  // namespace

std::size_t SpellSessions::started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

std::vector<hebrew::SpellVerdict> SpellSessions::hunspell_session(const SpellCommand& command,
                                                                  const std::vector<std::string>& words) {
  if (words.empty()) return {};
  std::lock_guard lock(mutex_);
  auto found = std::find_if(sessions_.begin(), sessions_.end(),
                            [&](const Session& session) { return session.command == command; });
  if (found == sessions_.end()) {
    auto process = starter_.start(command, SteadyClock::now() + exchange_limit_);
    if (!process) return all_correct(words.size());
    ++started_;
    sessions_.push_back({command, std::move(process).value(), {}});
    found = sessions_.end() - 1;
  }
  std::vector<hebrew::SpellVerdict> verdicts;
  verdicts.reserve(words.size());
  for (std::size_t start = 0; start < words.size(); start += kWordsPerExchange) {
    const auto first = words.begin() + static_cast<std::ptrdiff_t>(start);
    const std::vector<std::string> batch(first, first + static_cast<std::ptrdiff_t>(
                                                            std::min(kWordsPerExchange, words.size() - start)));
    auto answered = converse(*found, batch);
    if (!answered) {
      // A broken session is never kept: its process ends here, and the
      // next check starts a fresh one.
      sessions_.erase(found);
      return all_correct(words.size());
    }
    verdicts.insert(verdicts.end(), answered->begin(), answered->end());
  }
  return verdicts;
}

std::optional<std::vector<hebrew::SpellVerdict>> SpellSessions::converse(Session& session,
                                                                         const std::vector<std::string>& words) {
  const auto deadline = SteadyClock::now() + exchange_limit_;
  const bool one_byte_hebrew = session.command.program == kHspell;

  std::string lines = hebrew::hunspell_lines(words);
  if (one_byte_hebrew) {
    auto encoded = to_iso_8859_8(lines);
    if (!encoded) return std::nullopt;
    lines = std::move(*encoded);
  }
  if (!session.process->write_all(lines, deadline)) return std::nullopt;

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
      if (read_bytes > kMostAnswerBytes) return std::nullopt;
      const std::size_t before = unread.size();
      if (session.process->read_some(unread, kReadSize, deadline) != ReadEnd::Data) return std::nullopt;
      read_bytes += unread.size() - before;
      continue;
    }
    std::string line = unread.substr(0, end);
    unread.erase(0, end + 1);
    if (one_byte_hebrew) {
      auto decoded = from_iso_8859_8(line);
      if (!decoded) return std::nullopt;
      line = std::move(*decoded);
    } else if (!is_utf8(line)) {
      return std::nullopt;
    }
    if (hebrew::is_blank(line)) ++blank_lines;
    answer += line;
    answer += '\n';
  }
  return hebrew::read_verdicts(answer, words.size());
}

}  // namespace tessarel
