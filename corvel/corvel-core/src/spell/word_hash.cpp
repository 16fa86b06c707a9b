/*
 * Computes a 64-bit word hash that ignores letter case and the character variants folded by
 * normalize_word_char. word_hash normalizes first, then lowercases, then hashes, and skips the
 * copy for either step when the word doesn't need it. word_hash_str decodes its text and joins the
 * same path, so both entry points agree on the same word.
 */
#include "corvel/core/spell/word_hash.h"

#include <algorithm>

#include "corvel/core/base/inline_chars.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel {

bool is_normalized_variant(Char c) { return normalize_word_char(c) != c; }

CharVec normalize_word_chars(CharSlice chars) {
  CharVec out(chars.size());
  std::transform(chars.begin(), chars.end(), out.begin(), normalize_word_char);
  return out;
}

namespace {
bool counts_as_lowercase(Char c) {
  // Digits, apostrophes and hyphens return false, so a word like "don't" takes the slower
  // lowercasing path even when it has no capitals.
  return (c >= 'a' && c <= 'z') || (c > 0xA9 && unicode::is_lowercase(c));
}
}  // namespace

bool chars_all_lowercase(CharSlice chars) { return std::all_of(chars.begin(), chars.end(), counts_as_lowercase); }

CharVec chars_to_lowercase(CharSlice chars) {
  if (chars_all_lowercase(chars)) return CharVec(chars.begin(), chars.end());
  return InlineChars::from_chars_lowercase(chars).to_vec();
}

namespace {

// A multiply-and-rotate hash with a fixed key and a final avalanche, fed
// the count first so that "a" and "a\0" differ.
struct FixedHasher {
  std::uint64_t state = 0;
  void add(std::uint64_t value) {
    // The rotation makes the position of each value count, so "ab" and "ba" feed different states.
    state = ((state << 5) | (state >> 59)) ^ value;
    state *= 0x51'7c'c1'b7'27'22'0a'95ull;
  }
  std::uint64_t finish() const {
    // Multiplication carries only towards higher bits; these shifts bring high bits back down into
    // the low ones. A zero state stays zero, so the empty word hashes to 0.
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
};

std::uint64_t hash_lowered(CharSlice chars) {
  FixedHasher h;
  // The count is taken after lowercasing, which matters if lowercasing changes the number of
  // chars.
  h.add(chars.size());
  for (Char c : chars) h.add(static_cast<std::uint32_t>(c));
  return h.finish();
}

std::uint64_t hash_normalized(CharSlice chars) {
  if (chars_all_lowercase(chars)) return hash_lowered(chars);
  InlineChars lowered = InlineChars::from_chars_lowercase(chars);
  return hash_lowered(lowered.content());
}

}  // namespace

std::uint64_t word_hash(CharSlice chars) {
  if (std::none_of(chars.begin(), chars.end(), is_normalized_variant)) return hash_normalized(chars);
  CharVec folded = normalize_word_chars(chars);
  return hash_normalized(folded);
}

std::uint64_t word_hash_str(std::string_view text) {
  InlineChars chars = InlineChars::from_str(text);
  return word_hash(chars.content());
}

}  // namespace corvel
