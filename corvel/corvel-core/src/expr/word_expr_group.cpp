/*
 * Groups expressions by their first word, so that one hash lookup replaces trying each of them at
 * a token. run finds the list for the word at the cursor and returns the first match in it, in the
 * order the expressions were added.
 */
#include "corvel/core/expr/word_expr_group.h"

#include <algorithm>

#include "corvel/core/base/seeded_hash.h"

namespace corvel {

std::size_t WordExprGroup::KeyHash::operator()(const InlineChars& key) const {
  // FNV-1a over the char count and then the chars, from the seed.
  std::uint64_t h = 0xcbf29ce484222325ULL ^ seed;
  // Feeds in all eight bytes of a value, lowest first, so the count and each char take the same
  // width.
  auto mix = [&h](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 0x100000001b3ULL;
    }
  };
  const CharSlice chars = key.content();
  mix(chars.size());
  for (Char c : chars) mix(c);
  return static_cast<std::size_t>(h);
}

// The order in which by_word_ is walked can vary with the seed, so nothing should rely on it.
WordExprGroup::WordExprGroup() : by_word_(0, KeyHash{process_hash_seed()}) {}

void WordExprGroup::add(std::string_view word, ExprBox expr) {
  // Adding the same word again appends to its list; earlier expressions keep priority.
  by_word_[InlineChars::from_str(word)].push_back(std::move(expr));
}

void WordExprGroup::add_sequence(std::string_view word, ExprSequence sequence) {
  add(word, box(std::move(sequence)));
}

void WordExprGroup::add_shared(std::string_view word, SharedSequence sequence) {
  add(word, box(std::move(sequence)));
}

StartSet WordExprGroup::start_set() const {
  std::vector<std::u32string> keys;
  std::u32string key;
  for (const auto& [word, exprs] : by_word_) {
    start_key_of(word.content(), key);
    // Words that differ only in ways the fold removes share one start key.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return StartSet::of_words(std::move(keys));
}

std::optional<TokenSpan> WordExprGroup::run(std::size_t cursor, TokenSlice tokens, CharSlice source) const {
  if (cursor >= tokens.size() || !tokens[cursor].kind.is_word()) return std::nullopt;
  // The lookup uses the token's chars unfolded, so a spelling that start_set admits can still find
  // nothing here.
  const auto found = by_word_.find(InlineChars::from_chars(span_content(tokens[cursor].span, source)));
  if (found == by_word_.end()) return std::nullopt;
  for (const ExprBox& expr : found->second) {
    if (auto m = expr->run(cursor, tokens, source)) return m;
  }
  return std::nullopt;
}

}  // namespace corvel
