#pragma once
// A starter that runs no process: it starts the commands whose program it
// was told is installed, and keeps a list of every start it was asked for.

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

class StandInSpellers final : public SpellerStarter {
public:
  explicit StandInSpellers(std::set<std::string> installed) : installed_(std::move(installed)) {}

  Result<std::unique_ptr<SpellerProcess>> start(const SpellCommand& command, Deadline) override {
    starts.push_back(command);
    if (!installed_.contains(command.program)) return fail(command.program + " is not installed.");
    return std::unique_ptr<SpellerProcess>(std::make_unique<MuteSpeller>());
  }

  std::vector<SpellCommand> starts;

private:
  std::set<std::string> installed_;
};

}  // namespace tessarel::testing
