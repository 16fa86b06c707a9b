#pragma once
// What the token at a cursor must be for an expression to match there:
// worked out from the expression itself, so that a rule can be run only at
// the cursors where it can start. A start set may let through tokens at
// which the expression then fails; it never keeps out one at which the
// expression matches.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "corvel/core/base/chars.h"
#include "corvel/core/document/token.h"

namespace corvel {

/// The key under which a word is looked up in a start set: each char folded
/// as every word step folds it (typographic dashes, apostrophes and quotes
/// to their plain forms, ASCII A-Z to a-z). Coarser than each step's own
/// comparison, so two words that any step takes for equal share a key.
void start_key_of(CharSlice word, std::u32string& into);

/// A test of a word's dictionary record, named by a step that matches only
/// words whose record passes it (a pronoun, a determiner): the same test the
/// step asks, so the two can never disagree.
using RecordTest = bool (*)(const DictWordMetadata&);

/// The tokens a match may start at. When `any` is set nothing is known and
/// every cursor must be tried; otherwise a match needs the token at its
/// cursor to be a word whose key is among `words`, or a known word whose
/// tag is in `tags` (bit n: UPOS value n), or a token whose variant is in
/// `kinds` (bit n: TokenTag value n), or a word with a dictionary record
/// that one of `records` passes, or (with `at_opening`) the first word-like
/// token of the slice searched, where the anchor of a slice's start holds.
/// `may_be_empty`: the expression may also match no token at all at the
/// cursor, whatever stands there.
struct StartSet {
  bool any = true;
  bool may_be_empty = false;
  std::vector<std::u32string> words;
  std::uint32_t tags = 0;
  std::uint32_t kinds = 0;
  std::vector<RecordTest> records;
  bool at_opening = false;

  /// Nothing known: every cursor.
  static StartSet anything() { return StartSet{}; }
  /// No token at all (the base of a union).
  static StartSet none() {
    StartSet set;
    set.any = false;
    return set;
  }
  static StartSet of_words(std::vector<std::u32string> keys);
  static StartSet of_tags(std::uint32_t tag_bits) {
    StartSet set = none();
    set.tags = tag_bits;
    return set;
  }
  static StartSet of_kinds(std::uint32_t kind_bits) {
    StartSet set = none();
    set.kinds = kind_bits;
    return set;
  }
  static StartSet of_records(std::vector<RecordTest> tests) {
    StartSet set = none();
    set.records = std::move(tests);
    return set;
  }
  static StartSet of_opening() {
    StartSet set = none();
    set.at_opening = true;
    return set;
  }

  /// Whether a cursor can be chosen by its token alone: known, and never
  /// empty (an empty match may stand at any cursor).
  bool is_selective() const { return !any && !may_be_empty; }
  /// Every token either set lets through.
  void unite(const StartSet& other);
  /// Whether the token at a cursor passes (for a selective set). A token
  /// alone does not tell whether it opens its slice: every word-like token
  /// passes a set `at_opening`.
  bool admits(const Token& token, CharSlice source) const;
  /// The same, making a word's key in `key` (for a caller that asks of
  /// many tokens and keeps one buffer).
  bool admits(const Token& token, CharSlice source, std::u32string& key) const;
};

/// The bit of a variant in `StartSet::kinds`.
constexpr std::uint32_t kind_bit(TokenTag tag) { return 1u << static_cast<unsigned>(tag); }

}  // namespace corvel
