#pragma once
// The Hebrew typography and grammar rules: final letters out of place, a
// straight quote or apostrophe where the Hebrew acronym or abbreviation
// mark belongs, doubled and misplaced spaces, a word written twice, and a
// number that does not agree with its noun. They need no dictionary.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel::hebrew {

/// One finding: its span in characters (half-open), an English sentence,
/// its kind ("Spelling", "Typography" or "Grammar") and the replacement
/// texts for the span (every rule gives exactly one).
struct HebrewFinding {
  std::size_t from = 0;
  std::size_t to = 0;
  std::string message;
  std::string kind;
  std::vector<std::string> suggestions;
  friend bool operator==(const HebrewFinding&, const HebrewFinding&) = default;
};

/// The findings of one paragraph's text, sorted stably by `from`: findings
/// that start together keep the order of the passes (final letters, marks,
/// spaces, doubled words, numbers), and within a pass the order of the text.
/// An empty text gives none; it cannot fail.
std::vector<HebrewFinding> check(std::string_view text);

}  // namespace tessarel::hebrew
