#pragma once
// The bodies of the Hebrew proofing commands: the rule findings of a text,
// merged with the speller's misspellings when a speller is found.

#include <string>
#include <string_view>
#include <vector>

#include "json_write.h"
#include "records.h"
#include "speller/hebrew_speller.h"

namespace tessarel {

/// The message of a misspelled word; the page fills `{word}` from `args`.
inline constexpr std::string_view kNotInHebrewDictionary = "‘{word}’ is not in the Hebrew dictionary.";

/// The complaints of one Hebrew text: every rule finding, in order; then,
/// when `speller` finds a spell command, the speller's suggestions lent to
/// the final-letter findings, and one "Spelling" complaint (with `args`
/// {"word": the word} and at most five suggestions) for each misspelled
/// word that no finding covers and that is not among the user's `words`,
/// all sorted stably by `from` (at an equal start, rule findings first).
/// Never fails: a speller that cannot answer leaves the rule findings alone.
std::vector<Complaint> check_hebrew_text(std::string_view text, const std::vector<std::string>& words,
                                         HebrewSpeller& speller);

/// Whether Hebrew spelling is available, with the hint the page shows
/// when it is not: the JSON array [available, `HEBREW_SPELLER_HINT`].
std::string hebrew_speller_answer(bool available);

}  // namespace tessarel
