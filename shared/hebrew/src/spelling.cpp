/*
 * Prepares the checked words of a text for a Hunspell process and turns its answers into
 * suggestions and misspellings. spelling_words lists what to ask, hunspell_lines writes it as
 * input, and read_verdicts reads the output back into one verdict per question. lend_suggestions
 * and misspellings then split the text again and match verdicts to words purely by position. They
 * therefore need the same text that was given to spelling_words, and verdicts in the order in
 * which the words were asked.
 */
#include "hebrew/spelling.h"

#include <algorithm>
#include <array>

#include "hebrew/words.h"

namespace tessarel::hebrew {

namespace {

/// The characters of Unicode's White_Space property as UTF-8. Each is a
/// whole sequence whose first byte can only begin one, so matching these
/// bytes at either end of a text finds whole characters even in a text
/// that is not all well-formed.
constexpr std::array<std::string_view, 25> kWhiteSpace = {
    "\t", "\n", "\v", "\f", "\r", " ", "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F",
    "\u205F", "\u3000",
};

constexpr std::string_view kTwoVavs = "וו";
constexpr std::string_view kBet = "ב";

/// The verdicts with second spellings resolved: one per checked word (or
/// fewer, when the speller gave fewer), a word made correct when the
/// verdict of its second spelling is.
std::vector<SpellVerdict> resolve_second_spellings(const std::vector<HebrewWord>& words,
                                                   std::vector<SpellVerdict> verdicts) {
  // Verdicts on second spellings follow those on all the words. With four words of which the
  // second and fourth have a variant, verdicts 4 and 5 belong to words 1 and 3.
  std::size_t trailing = words.size();
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!vav_variant(words[i].text)) continue;
    if (trailing >= verdicts.size()) break;
    // The index moves on even when the word itself was already correct; otherwise every later
    // variant would be matched with the wrong word.
    const bool variant_correct = verdicts[trailing++].correct;
    if (variant_correct && i < verdicts.size()) verdicts[i] = SpellVerdict::ok();
  }
  if (verdicts.size() > words.size()) verdicts.resize(words.size());
  return verdicts;
}

std::vector<std::string> first_suggestions(const std::vector<std::string>& suggestions) {
  const std::size_t count = std::min(suggestions.size(), kMostSuggestions);
  return {suggestions.begin(), suggestions.begin() + static_cast<std::ptrdiff_t>(count)};
}

/// The pieces of `list` split at every ",", each trimmed, empty ones left out.
std::vector<std::string> split_suggestions(std::string_view list) {
  std::vector<std::string> pieces;
  for (;;) {
    const std::size_t comma = list.find(',');
    // Without a further comma the position is npos, so substr takes the whole rest and the loop
    // ends after this piece.
    const std::string_view piece = trim_white_space(list.substr(0, comma));
    if (!piece.empty()) pieces.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return pieces;
}

}  // namespace

// The result is a view into the caller's bytes and lives no longer than they do. Passes repeat
// until one removes nothing, since removing one character may expose another that was already
// tried: for a space followed by a tab, the tab goes only in the second pass.
std::string_view trim_white_space(std::string_view text) {
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::string_view space : kWhiteSpace) {
      if (text.starts_with(space)) {
        text.remove_prefix(space.size());
        trimmed = true;
      }
      if (text.ends_with(space)) {
        text.remove_suffix(space.size());
        trimmed = true;
      }
    }
  }
  return text;
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

// Every pair of vavs becomes one bet, from left to right and without overlap, so three vavs in a
// row give a bet and a vav. A word without a pair has no variant, which keeps it from being asked
// twice.
std::optional<std::string> vav_variant(std::string_view word) {
  if (word.find(kTwoVavs) == std::string_view::npos) return std::nullopt;
  std::string variant;
  variant.reserve(word.size());
  for (std::size_t at = 0; at < word.size();) {
    if (word.substr(at).starts_with(kTwoVavs)) {
      variant += kBet;
      at += kTwoVavs.size();
    } else {
      // Copying single bytes keeps other characters whole, because a match can only begin at the
      // first byte of a letter.
      variant.push_back(word[at++]);
    }
  }
  return variant;
}

std::vector<std::string> spelling_words(std::string_view text) {
  const std::vector<HebrewWord> words = hebrew_words(collect_chars(text));
  std::vector<std::string> asked;
  asked.reserve(words.size());
  for (const HebrewWord& word : words) asked.push_back(word.text);
  // The variants need a loop of their own: resolve_second_spellings expects them after all the
  // words and in word order.
  for (const HebrewWord& word : words) {
    if (auto variant = vav_variant(word.text)) asked.push_back(std::move(*variant));
  }
  return asked;
}

// Each word gets its own line so that its answer ends with its own blank line, which is what
// read_verdicts counts. The ^ makes Hunspell take the rest of the line as text and not as a
// command.
std::string hunspell_lines(const std::vector<std::string>& words) {
  std::string lines;
  for (const std::string& word : words) {
    lines += '^';
    lines += word;
    lines += '\n';
  }
  return lines;
}

// A result line is held in pending until a blank line closes the answer. For "*", a blank line, "#
// x 0" and another blank line, the verdicts are correct and wrong.
std::vector<SpellVerdict> read_verdicts(std::string_view output, std::size_t count) {
  std::vector<SpellVerdict> verdicts;
  std::optional<SpellVerdict> pending;
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);

    if (line.starts_with("@(#)")) continue;
    if (is_blank(line)) {
      // A blank line with no result before it still fills a place, as a correct word, so that
      // later verdicts stay aligned with their words.
      verdicts.push_back(pending.value_or(SpellVerdict::ok()));
      pending.reset();
      continue;
    }
    switch (line.front()) {
      case '*':
      case '+':
      case '-': pending = SpellVerdict::ok(); break;
      case '#': pending = SpellVerdict::wrong(); break;
      case '&': {
        const std::size_t colon = line.find(':');
        pending = SpellVerdict::wrong(colon == std::string_view::npos ? std::vector<std::string>{}
                                                                      : split_suggestions(line.substr(colon + 1)));
        break;
      }
      default: break;
    }
  }
  // Output that stops before the closing blank line still delivers its last answer.
  if (pending) verdicts.push_back(std::move(*pending));
  verdicts.resize(count);  // surplus dropped; missing words stay correct
  return verdicts;
}

// Replaces the suggestions of spelling findings whose span is exactly that of a word the speller
// rejects. If the speller offers nothing, the finding keeps the suggestion it had.
void lend_suggestions(std::string_view text, const std::vector<SpellVerdict>& verdicts,
                      std::vector<HebrewFinding>& findings) {
  const std::vector<HebrewWord> words = hebrew_words(collect_chars(text));
  const std::vector<SpellVerdict> resolved = resolve_second_spellings(words, verdicts);
  for (std::size_t i = 0; i < std::min(words.size(), resolved.size()); ++i) {
    const SpellVerdict& verdict = resolved[i];
    if (verdict.correct || verdict.suggestions.empty()) continue;
    for (HebrewFinding& finding : findings) {
      if (finding.from == words[i].from && finding.to == words[i].to && finding.kind == "Spelling")
        finding.suggestions = first_suggestions(verdict.suggestions);
    }
  }
}

// Reports rejected words that are neither in the user's list nor touched by a finding of any kind,
// so a word with a final-letter finding is not reported a second time.
std::vector<Misspelling> misspellings(std::string_view text, const std::vector<SpellVerdict>& verdicts,
                                      const std::vector<HebrewFinding>& findings,
                                      const std::vector<std::string>& user_words) {
  const std::vector<HebrewWord> words = hebrew_words(collect_chars(text));
  const std::vector<SpellVerdict> resolved = resolve_second_spellings(words, verdicts);
  std::vector<Misspelling> reported;
  for (std::size_t i = 0; i < std::min(words.size(), resolved.size()); ++i) {
    const HebrewWord& word = words[i];
    if (resolved[i].correct) continue;
    const bool own = std::any_of(user_words.begin(), user_words.end(),
                                 [&](const std::string& user) { return trim_white_space(user) == word.text; });
    if (own) continue;
    const bool covered = std::any_of(findings.begin(), findings.end(), [&](const HebrewFinding& finding) {
      // Both spans are half-open, so a finding from 0 to 4 does not cover a word that starts at 4.
      return finding.from < word.to && finding.to > word.from;
    });
    if (covered) continue;
    reported.push_back({word.text, first_suggestions(resolved[i].suggestions), word.from, word.to});
  }
  return reported;
}

}  // namespace tessarel::hebrew
