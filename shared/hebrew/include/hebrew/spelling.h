#pragma once
// Both sides of the conversation with a Hebrew speller in its pipe mode:
// which words of a paragraph are asked about and in what form, how the
// speller's answer is read back into one verdict per word, how a second
// spelling can rescue a word, how the speller's suggestions are lent to the
// final-letter findings, and which misspelled words are reported.
//
// Running the speller is the caller's; everything here is a pure function
// of its arguments and total: whatever the speller wrote, nothing fails.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hebrew/check.h"

namespace tessarel::hebrew {

/// The speller's judgement of one word: correct, or misspelled with its
/// suggestions in the speller's order (possibly none).
struct SpellVerdict {
  bool correct = true;
  std::vector<std::string> suggestions;

  static SpellVerdict ok() { return {}; }
  static SpellVerdict wrong(std::vector<std::string> suggestions = {}) { return {false, std::move(suggestions)}; }
  friend bool operator==(const SpellVerdict&, const SpellVerdict&) = default;
};

/// One reported word: its text, at most five suggestions and its span.
struct Misspelling {
  std::string word;
  std::vector<std::string> suggestions;
  std::size_t from = 0;
  std::size_t to = 0;
  friend bool operator==(const Misspelling&, const Misspelling&) = default;
};

/// The most suggestions a misspelling or a lent finding carries.
inline constexpr std::size_t kMostSuggestions = 5;

/// Whether a text is empty once Unicode White_Space is trimmed from both
/// ends (bytes that are not UTF-8 count as characters, so as not blank).
bool is_blank(std::string_view text);

/// A text with Unicode White_Space trimmed from both ends.
std::string_view trim_white_space(std::string_view text);

/// The words the speller is asked about: the checked words of the text in
/// order, then the second spellings of those that have one, in the same
/// order. A word that occurs twice is asked twice.
std::vector<std::string> spelling_words(std::string_view text);

/// A word's second spelling: every "וו" (two vavs, left to right, without
/// overlap) replaced by "ב", so three vavs give bet and vav; none for a
/// word without two vavs in a row.
std::optional<std::string> vav_variant(std::string_view word);

/// What the speller's pipe is given: for each word a caret (the rest of the
/// line is text to check, whatever it begins with), the word and a line
/// feed. No header and no command line.
std::string hunspell_lines(const std::vector<std::string>& words);

/// The speller's whole output read back as exactly `count` verdicts: the
/// version line is skipped, each blank line ends one word's block, and the
/// last verdict line of a block decides ("*", "+", "-" correct; "#"
/// misspelled; "&" misspelled with the suggestions after its first ":").
/// Blocks past `count` are dropped and missing ones count as correct.
std::vector<SpellVerdict> read_verdicts(std::string_view output, std::size_t count);

/// Gives each final-letter finding ("Spelling", on exactly a misspelled
/// word's span) the first five of the speller's suggestions for that word,
/// in place of its own; a word the speller accepts, under its own or its
/// second spelling, or has no suggestion for, lends nothing.
void lend_suggestions(std::string_view text, const std::vector<SpellVerdict>& verdicts,
                      std::vector<HebrewFinding>& findings);

/// The misspelled words to report, in text order, each with at most five
/// suggestions: not those that a second spelling rescues, that equal one
/// of `user_words` (trimmed) byte for byte, or that any finding overlaps.
std::vector<Misspelling> misspellings(std::string_view text, const std::vector<SpellVerdict>& verdicts,
                                      const std::vector<HebrewFinding>& findings,
                                      const std::vector<std::string>& user_words);

}  // namespace tessarel::hebrew
