#pragma once
// Hebrew spelling as the commands reach it: the search for a working spell
// command and the running spellers, together.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process/find_program.h"
#include "speller/confined_speller.h"
#include "speller/hebrew_dictionary.h"
#include "speller/spell_sessions.h"

namespace tessarel {

/// What the page shows when Hebrew spelling is not available.
inline constexpr std::string_view HEBREW_SPELLER_HINT =
    "Hebrew spelling needs a dictionary Tessarel cannot bundle — its licence would carry over to the whole app. "
    "Install Hunspell and its Hebrew dictionary (he_IL).";

/// Where Hebrew spelling looks: the dictionary folders and the program
/// search, each asked anew at every search.
struct SpellerPlaces {
  std::function<std::vector<std::filesystem::path>()> dictionary_folders;
  std::function<ProgramSearch()> search;

  /// The editor's: the fixed dictionary folders, then those under `HOME`
  /// when it is set; the program search of `tools_dir`, `PATH` and `HOME`.
  static SpellerPlaces from_environment(std::optional<std::filesystem::path> tools_dir);
};

/// The spell-command cache and the session list, with the confined starter
/// they share.
class HebrewSpeller {
public:
  /// `clock` outlives the speller.
  HebrewSpeller(SpellerPlaces places, const Clock& clock,
                std::chrono::milliseconds exchange_limit = SpellSessions::kExchangeLimit);

  /// A working spell command, or none (see `HebrewDictionaryFinder`).
  std::optional<SpellCommand> find_hebrew_dictionary() { return finder_.find_hebrew_dictionary(); }
  /// The speller's verdicts on the words (see `SpellSessions::hunspell_session`).
  SpellAnswer hunspell_session(const SpellCommand& command, const std::vector<std::string>& words) {
    return sessions_.hunspell_session(command, words);
  }
  /// How many spellers the sessions have started. @internal
  std::size_t sessions_started() const { return sessions_.started(); }

private:
  SpellerPlaces places_;
  ConfinedSpellers starter_;
  HebrewDictionaryFinder finder_;
  SpellSessions sessions_;
};

/// The process-wide one, made on the first call with the editor's places
/// (`tools_dir` as the first call gives it) and the system's clock; its
/// spellers live as long as the process.
HebrewSpeller& shared_hebrew_speller(const std::optional<std::filesystem::path>& tools_dir);

}  // namespace tessarel
