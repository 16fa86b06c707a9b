#pragma once
// The bodies of the Hebrew proofing commands: the rule findings of a text,
// merged with the speller's misspellings when a speller is found.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json_write.h"
#include "records.h"
#include "speller/hebrew_speller.h"

namespace tessarel {

/// The message of a misspelled word; the page fills `{word}` from `args`.
inline constexpr std::string_view kNotInHebrewDictionary = "‘{word}’ is not in the Hebrew dictionary.";

/// What the Hebrew check of one text answers: its complaints and, when the
/// speller left some of its words unanswered, why.
struct HebrewCheck {
  std::vector<Complaint> complaints;
  std::optional<std::string> unchecked;
};

/// The complaints of one Hebrew text: every rule finding, in order; then,
/// when `speller` finds a spell command, the speller's suggestions lent to
/// the final-letter findings, and one "Spelling" complaint (with `args`
/// {"word": the word} and at most five suggestions) for each misspelled
/// word that no finding covers and that is not among the user's `words`,
/// all sorted stably by `from` (at an equal start, rule findings first).
/// Never fails. When the speller cannot answer for some words, none of them
/// is reported, nor a word whose second spelling went unanswered (it might
/// have rescued it), and `unchecked` says why; the rule findings stand.
HebrewCheck check_hebrew_text(std::string_view text, const std::vector<std::string>& words, HebrewSpeller& speller);

/// The answer of `check_hebrew`: the list of complaints when spelling was
/// checked in full (or not asked for); otherwise the object
/// {"complaints": the list, "spelling": "unchecked", "reason": why}.
std::string check_hebrew_answer(const HebrewCheck& check);

/// Whether Hebrew spelling is available, with the hint the page shows
/// when it is not: the JSON array [available, `HEBREW_SPELLER_HINT`].
std::string hebrew_speller_answer(bool available);

}  // namespace tessarel
