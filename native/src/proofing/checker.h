#pragma once
// One proofing worker's English checker: a dictionary (the curated words,
// the built-in words and the user's words), which every worker with the
// same words shares read-only, and the curated lint group built on it. The
// group belongs to one thread and is never shared; nothing in it locks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/complaint.h"
#include "corvel/core/linting/lint_group.h"
#include "corvel/core/spell/mutable_dictionary.h"

namespace tessarel {

/// A checker and the word list it was built from.
struct Checker {
  std::shared_ptr<const corvel::MutableDictionary> dictionary;
  corvel::LintGroup group;
  /// `words_hash` of the words it was built from.
  std::uint64_t words_hash = 0;
};

/// The longest user word, in Unicode scalar values, that a checker takes.
inline constexpr std::size_t kMaxUserWordChars = 64;

/// A checker for the user's `words`: the dictionary of those words, shared
/// with every other checker alive for the same words as received, else
/// built now: a copy of the shared curated dictionary
/// with `BUILT_IN_WORDS` and then each user word added (trimmed of white
/// space; a word that is blank or longer than `kMaxUserWordChars` after
/// trimming is skipped), each with its typographic apostrophes, dashes and
/// quotation marks folded the way the dictionary files its words, and with
/// no metadata of its own, so a word the dictionary knew keeps what it
/// knew. Then the curated group for American English on that dictionary,
/// with `DISABLED_RULES` off. Expensive: the caller keeps it for as long as
/// the words stay the same. Broken built-in data throws.
Checker build_checker(const std::vector<std::string>& words, std::uint64_t hash);

/// How many checkers this process has built; for tests and figures.
std::uint64_t checker_builds();

/// One English check in a worker's checker slot: (re)builds the checker
/// when the slot is empty or was built from other words, then lints the
/// whole text (lexed as plain text, no markup) and answers every finding in
/// the group's order, unfiltered and unsorted. A broken engine invariant
/// throws (`corvel::InvariantError`); the slot may then be left in any
/// state, and the caller should empty it.
std::vector<Complaint> run_check(std::optional<Checker>& slot, const std::string& text,
                                 const std::vector<std::string>& words);

}  // namespace tessarel
