#pragma once
// Spellers that run no process: a starter that starts the commands whose
// program it was told is installed and lists every start it was asked for,
// and spellers that answer in Hunspell's pipe form, or break in a chosen
// way at a chosen word.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "speller/speller_process.h"

namespace tessarel::testing {

/// A speller that takes any input and never answers.
class MuteSpeller final : public SpellerProcess {
public:
  Status write_all(std::string_view, Deadline) override { return ok_status(); }
  ReadEnd read_some(std::string&, std::size_t, Deadline) override { return ReadEnd::Finished; }
};

/// How a scripted speller breaks when it reaches the word it breaks at.
enum class Fault {
  None,
  CutOff,    ///< writes the start of the word's answer, then ends
  Exits,     ///< ends without a word of answer
  NotUtf8,   ///< answers with a line of bytes that are not UTF-8
  Silent,    ///< stops answering: every later read runs into its deadline
  Endless,   ///< writes verdict lines without end, never the blank line
};

/// A speller that answers every word it is given as misspelled, with the
/// word itself and "תשובה" as suggestions, after a version line; or, with a
/// fault, breaks that way at `breaks_at`, answering the words before it.
class ScriptedSpeller final : public SpellerProcess {
public:
  ScriptedSpeller(Fault fault, std::string breaks_at) : fault_(fault), breaks_at_(std::move(breaks_at)) {
    output_ = "@(#) International Ispell Version 3.2.06 (but really a stand-in)\n";
  }

  Status write_all(std::string_view bytes, Deadline) override {
    if (ended_) return fail("the stand-in speller has ended");
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t end = bytes.find('\n', at);
      if (end == std::string_view::npos) end = bytes.size();
      answer(std::string(bytes.substr(at, end - at)));
      at = end + 1;
    }
    return ok_status();
  }

  ReadEnd read_some(std::string& into, std::size_t most, Deadline) override {
    if (!output_.empty()) {
      const std::size_t count = std::min(most, output_.size());
      into.append(output_, 0, count);
      output_.erase(0, count);
      return ReadEnd::Data;
    }
    if (endless_) {
      std::string lines;
      while (lines.size() + 2 <= most) lines += "*\n";
      into += lines;
      return ReadEnd::Data;
    }
    if (silent_) return ReadEnd::TimedOut;
    return ReadEnd::Finished;
  }

private:
  void answer(const std::string& line) {
    if (broken_) return;
    const std::string word = line.starts_with('^') ? line.substr(1) : line;
    if (fault_ != Fault::None && word == breaks_at_) {
      broken_ = true;
      switch (fault_) {
        case Fault::CutOff: output_ += "& " + word.substr(0, 2); ended_ = true; break;
        case Fault::Exits: ended_ = true; break;
        case Fault::NotUtf8: output_ += "& \xff\xfe 1 0: x\n\n"; silent_ = true; break;
        case Fault::Silent: silent_ = true; break;
        case Fault::Endless: endless_ = true; break;
        case Fault::None: break;
      }
      return;
    }
    output_ += "& " + word + " 2 0: " + word + ", תשובה\n\n";
  }

  Fault fault_;
  std::string breaks_at_;
  std::string output_;
  bool broken_ = false, ended_ = false, silent_ = false, endless_ = false;
};

class StandInSpellers final : public SpellerStarter {
public:
  /// Spellers that never answer, for the programs in `installed`.
  explicit StandInSpellers(std::set<std::string> installed) : installed_(std::move(installed)) {}
  /// Spellers for every program, made by `make` from the number of spellers
  /// started before (0 for the first).
  explicit StandInSpellers(std::function<std::unique_ptr<SpellerProcess>(std::size_t)> make)
      : make_(std::move(make)) {}

  Result<std::unique_ptr<SpellerProcess>> start(const SpellCommand& command, Deadline) override {
    starts.push_back(command);
    if (make_) return make_(starts.size() - 1);
    if (!installed_.contains(command.program)) return fail(command.program + " is not installed.");
    return std::unique_ptr<SpellerProcess>(std::make_unique<MuteSpeller>());
  }

  std::vector<SpellCommand> starts;

private:
  std::set<std::string> installed_;
  std::function<std::unique_ptr<SpellerProcess>(std::size_t)> make_;
};

}  // namespace tessarel::testing
