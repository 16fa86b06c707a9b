/*
 * Rewrites a heading in title case, touching only word-like tokens and keeping its length. For
 * each one, `make_title_case` first restores a proper noun's stored spelling, then either raises
 * the first letter or lowers the whole word, as `word_is_title_case` and the word's position
 * decide. All edits go to one lazily made copy that later steps read back, so their order matters.
 */
#include "corvel/core/document/title_case.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "corvel/core/unicode/char_props.h"

namespace corvel {
namespace {

// Words, decades, numbers, e-mail addresses and host names are the
// heading's content; everything else is left as it stands.
bool is_content(const Token& token) { return token_is_word_like(token); }

bool is_letter(Char c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  // U+00AA is the first alphabetic char past ASCII, so lower ones skip the lookup.
  return c >= 0xAA && unicode::is_alphabetic(c);
}

bool equals_ascii(const CharVec& chars, std::string_view word) {
  if (chars.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (chars[i] != static_cast<Char>(word[i])) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 9> kMinorWords = {"and", "but", "for", "or", "nor", "as", "a", "an", "the"};

}  // namespace

bool UseTitleCase::word_is_title_case(const Token& token, CharSlice source) {
  const DictWordMetadata* meta = token.kind.word_metadata();
  // A token without word metadata, such as a number, counts as title case and so is never lowered.
  if (meta == nullptr) return true;
  CharVec lower;
  for (Char c : span_content(token.span, source)) unicode::append_lowercase(lower, c);
  // Tested before the preposition rule, which could otherwise refuse it.
  if (equals_ascii(lower, "all")) return true;
  // Short prepositions stay small: "with" has 4 letters and is refused, "about" has 5 and is not.
  if (meta->preposition && lower.size() < 5) return false;
  for (std::string_view minor : kMinorWords) {
    if (equals_ascii(lower, minor)) return false;
  }
  return true;
}

// Returns nullopt when there are no tokens or when nothing would change, so a result always means
// a real difference.
std::optional<CharVec> make_title_case(TokenSlice tokens, CharSlice source, const Dictionary& dictionary) {
  const std::optional<Span> covering = tokens_span(tokens);
  if (!covering) return std::nullopt;
  const CharSlice original = span_content(*covering, source);
  // Copied on the first change only.
  std::optional<CharVec> text;
  auto write = [&](std::size_t at, Char c) {
    // Compares with the current text, so writing the same char makes no copy.
    if ((text ? (*text)[at] : original[at]) == c) return;
    if (!text) text.emplace(original.begin(), original.end());
    (*text)[at] = c;
  };
  auto capitalise = [&](const Token& token) {
    if (token.span.empty()) return;
    // Spans count from the start of the source, the copy from the start of the heading.
    const std::size_t at = token.span.start - covering->start;
    const Char first = text ? (*text)[at] : original[at];
    if (first >= 'a' && first <= 'z') write(at, first - 'a' + 'A');
  };

  bool seen_letter = false;
  bool colon_before = false;
  for (std::size_t j = 0; j < tokens.size(); ++j) {
    const Token& token = tokens[j];
    // Stays set across spaces and other tokens until the next content token, which is then
    // capitalised even if it is a minor word.
    if (token.kind.is_punct(PunctKind::Colon)) colon_before = true;
    if (!is_content(token)) continue;
    const std::size_t base = token.span.start - covering->start;
    const CharSlice chars = span_content(token.span, source);

    const DictWordMetadata* meta = token.kind.word_metadata();
    if (meta != nullptr && meta->noun && holds(meta->noun->is_proper)) {
      if (auto stored = dictionary.stored_spelling(chars)) {
        for (std::size_t k = 0; k < stored->size() && k < chars.size(); ++k) {
          // Only letters are taken over, so an apostrophe keeps the form the text has.
          if (is_letter((*stored)[k])) write(base + k, (*stored)[k]);
        }
      }
    }

    bool has_letter = false;
    for (Char c : chars) has_letter = has_letter || is_letter(c);

    // A number has no letters, so in "3 the" the word "the" still counts as the first.
    const bool first_word = has_letter && !seen_letter;
    if (colon_before || UseTitleCase::word_is_title_case(token, source) || first_word) {
      capitalise(token);
    } else {
      // A minor word is capitalised when no content token follows it, as "for" is in "what is it
      // for".
      bool last = true;
      for (std::size_t k = j + 1; k < tokens.size() && last; ++k) last = !is_content(tokens[k]);
      if (last) {
        capitalise(token);
        // No content is left after this token, so the remaining ones need no visit.
        break;
      }
      for (std::size_t k = 0; k < chars.size(); ++k) {
        // Reads the copy if there is one, so capitals just written from a stored spelling are
        // lowered too.
        const Char c = text ? (*text)[base + k] : original[base + k];
        if (c >= 'A' && c <= 'Z') write(base + k, c - 'A' + 'a');
      }
    }
    seen_letter = seen_letter || has_letter;
    colon_before = false;
  }
  // A proper noun's stored spelling may write back what a later step undid.
  if (text && std::equal(text->begin(), text->end(), original.begin(), original.end())) return std::nullopt;
  return text;
}

}  // namespace corvel
