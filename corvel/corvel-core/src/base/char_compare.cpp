/*
 * Compares decoded text with patterns given as UTF-8 or as chars, and joins pieces of text into
 * new strings. The UTF-8 comparisons at the start or end of a text run through one matching loop,
 * while the char-slice ones use index loops after a length check. In both, only the text side is
 * folded, so a pattern must already be in folded form to match. The list variants stop at the
 * first match and give false for an empty list.
 */
#include "corvel/core/base/char_compare.h"

namespace corvel {

namespace {

// Compares folded chars [from, from + pattern chars) with a UTF-8 pattern,
// decoding the pattern while comparing. `exact_len` demands the lengths agree.
bool folded_match_str(CharSlice chars, std::size_t from, std::string_view pattern, bool whole) {
  std::size_t i = from;
  std::size_t k = 0;
  // `k` counts bytes and is moved on by the decoder, `i` counts chars; the two drift apart once
  // the pattern holds a multi-byte char.
  while (k < pattern.size()) {
    Char p = decode_utf8_at(pattern, k);
    if (i >= chars.size() || ascii_fold(chars[i]) != p) return false;
    ++i;
  }
  // An empty pattern skips the loop, so it matches any text as a prefix but only an empty text
  // when `whole` is set.
  return !whole || i == chars.size();
}

std::size_t utf8_char_count(std::string_view text) {
  std::size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9 and adds 1, not 2.
  for (unsigned char b : text) n += (b & 0xC0) != 0x80;
  return n;
}

bool folded_ends_with(CharSlice chars, CharSlice pattern) {
  // Must come before the subtraction, which is unsigned and would wrap for a pattern longer than
  // the text.
  if (pattern.size() > chars.size()) return false;
  std::size_t off = chars.size() - pattern.size();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (ascii_fold(chars[off + i]) != pattern[i]) return false;
  }
  return true;
}

}  // namespace

bool chars_eq_str(CharSlice chars, std::string_view pattern) { return folded_match_str(chars, 0, pattern, true); }

bool chars_eq(CharSlice chars, CharSlice pattern) {
  if (chars.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (ascii_fold(chars[i]) != pattern[i]) return false;
  }
  return true;
}

bool chars_eq_any_str(CharSlice chars, std::span<const std::string_view> patterns) {
  for (auto p : patterns) {
    if (chars_eq_str(chars, p)) return true;
  }
  return false;
}

// Unlike the char-slice comparisons, this folds both sides, and only A to Z; bytes of non-ASCII
// chars must be identical.
bool chars_equal_ignore_case(std::string_view word, std::span<const std::string_view> strings) {
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  for (std::string_view s : strings) {
    if (s.size() != word.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < s.size() && same; ++i) same = fold(s[i]) == fold(word[i]);
    if (same) return true;
  }
  return false;
}

bool chars_in_list(CharSlice chars, std::span<const CharSlice> patterns) {
  for (auto p : patterns) {
    if (chars_eq(chars, p)) return true;
  }
  return false;
}

bool chars_starts_with_str(CharSlice chars, std::string_view pattern) {
  return folded_match_str(chars, 0, pattern, false);
}

bool chars_ends_with_str(CharSlice chars, std::string_view pattern) {
  // The offset needs chars, not bytes: for a text of 7 chars and "ing", matching starts at 7 - 3 =
  // 4.
  std::size_t n = utf8_char_count(pattern);
  if (n > chars.size()) return false;
  return folded_match_str(chars, chars.size() - n, pattern, true);
}

bool chars_ends_with(CharSlice chars, CharSlice pattern) { return folded_ends_with(chars, pattern); }

bool chars_ends_with_any(CharSlice chars, std::span<const CharSlice> patterns) {
  for (auto p : patterns) {
    if (folded_ends_with(chars, p)) return true;
  }
  return false;
}

std::string chars_to_ascii_lowercase_string(CharSlice chars) {
  std::string out;
  out.reserve(chars.size());
  for (Char c : chars) append_utf8(out, ascii_fold(c));
  return out;
}

// Appends without clearing `out`; neither slice may view `out` itself, since growing it can move
// its storage.
void join_chars_into(std::optional<CharSlice> first, std::optional<Char> middle,
                     std::optional<CharSlice> second, CharVec& out) {
  if (first) out.insert(out.end(), first->begin(), first->end());
  if (middle) out.push_back(*middle);
  if (second) out.insert(out.end(), second->begin(), second->end());
}

std::string collect_words(std::optional<CharSlice> first, std::optional<Char> middle,
                          std::optional<CharSlice> second) {
  CharVec joined;
  join_chars_into(first, middle, second, joined);
  return chars_to_string(joined);
}

// Copies each piece, so `out` doesn't depend on the views' storage afterwards.
void push_text_pieces(std::span<const std::string_view> a, std::span<const std::string_view> b,
                      std::span<const std::string_view> c, std::optional<std::string_view> last,
                      std::vector<std::string>& out) {
  for (auto list : {a, b, c}) {
    for (auto piece : list) out.emplace_back(piece);
  }
  if (last) out.emplace_back(*last);
}

}  // namespace corvel
