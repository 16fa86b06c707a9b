#include "corvel/core/linting/repeated_words.h"

#include <algorithm>

#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/spell/metadata_predicates.h"
#include "corvel/core/spell/word_hash.h"

namespace corvel {

namespace {

bool is_hyphen(const Token& t) { return t.kind.is_punct(PunctKind::Hyphen); }

bool is_ascii(CharSlice chars) {
  return std::all_of(chars.begin(), chars.end(), [](Char c) { return c < 0x80; });
}

Char ascii_lower(Char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Equal once every letter is lower-cased; plain ASCII words, nearly all of
// them, are compared without building the lower-case forms.
bool equal_lowercase(CharSlice a, CharSlice b) {
  if (is_ascii(a) && is_ascii(b)) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](Char x, Char y) { return ascii_lower(x) == ascii_lower(y); });
  }
  return chars_to_lowercase(a) == chars_to_lowercase(b);
}

// False only when the two cannot be equal once lower-cased: both first
// chars ASCII and different as lower case. An ASCII char lower-cases to
// itself or its small letter alone, which then opens the lower-cased word;
// a word opening with any other char ("\u212A", the Kelvin sign, lower-cases
// to "k") is left to the whole comparison.
bool may_be_equal_lowercase(CharSlice a, CharSlice b) {
  if (a.empty() || b.empty()) return true;
  if (a[0] >= 0x80 || b[0] >= 0x80) return true;
  return ascii_lower(a[0]) == ascii_lower(b[0]);
}

}  // namespace

RepeatedWords::RepeatedWords() { special_cases_.push_back(InlineChars::from_str("this")); }

std::string RepeatedWords::description() const {
  return "This rule looks for repetitions of words that are not homographs.";
}

std::vector<Lint> RepeatedWords::lint(const Document& document) {
  std::vector<Lint> out;
  std::vector<std::size_t> words;
  ClauseIter clauses(document.tokens());
  while (auto clause = clauses.next()) {
    const TokenSlice c = *clause;
    words.clear();
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (c[i].kind.is_word()) words.push_back(i);
    }
    for (std::size_t w = 0; w + 1 < words.size(); ++w) {
      const std::size_t a = words[w], b = words[w + 1];
      // A hyphen touching the pair makes one of them part of a compound.
      if (a > 0 && is_hyphen(c[a - 1])) continue;
      if (b + 1 < c.size() && is_hyphen(c[b + 1])) continue;
      const CharSlice first = document.token_chars(c[a]);
      const CharSlice second = document.token_chars(c[b]);
      // Every test below only turns a pair away, so the cheapest come
      // first; most neighbouring words differ from their first chars on.
      if (!may_be_equal_lowercase(first, second)) continue;
      const bool only_space_between =
          std::all_of(c.begin() + a + 1, c.begin() + b, [](const Token& t) { return t.kind.is_whitespace(); });
      if (!only_space_between) continue;
      if (!equal_lowercase(first, second)) continue;
      // Most words that are two parts of speech may stand twice in a row
      // ("that that", "had had"); adverbs, determiners, prepositions and
      // conjunctions doubled are slips.
      if (const DictWordMetadata* m = c[a].kind.word_metadata()) {
        if (!m->preposition && !m->conjunction && is_likely_homograph(*m) && !m->adverb && !m->determiner) {
          const InlineChars lower = InlineChars::from_chars_lowercase(first);
          const bool special = std::find(special_cases_.begin(), special_cases_.end(), lower) != special_cases_.end();
          if (!special) continue;
        }
      }
      Lint lint;
      lint.span = Span(c[a].span.start, c[b].span.end);
      lint.lint_kind = LintKind::Repetition;
      lint.priority = 127;
      lint.suggestions.push_back(Suggestion::replace_with(CharVec(first.begin(), first.end())));
      lint.message = "Did you mean to repeat this word?";
      out.push_back(std::move(lint));
    }
  }
  return out;
}

}  // namespace corvel
