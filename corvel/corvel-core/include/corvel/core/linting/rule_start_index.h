#pragma once
// Which expression rules can start at each token: built once from the
// rules' own start sets, so that a check looks every token up once and
// runs each rule only where it can match.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "corvel/core/document/token.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

class RuleStartIndex {
public:
  /// Rule n of the index is `rules[n]`; the rules must outlive the index.
  /// Each is searched in the very slices `collect` is given.
  explicit RuleStartIndex(std::span<const ExprLinter* const> rules);
  /// An index over bare start sets (rule n: `starts[n]`), each selective
  /// one indexed, none filtered: for whole-text rules that say where their
  /// matches start.
  static RuleStartIndex of_start_sets(std::span<const StartSet> starts);
  /// An index over start sets and their needs (rule n: `starts[n]` and
  /// `needs[n]`, of the same length), filtered and gated as the
  /// constructor's rules are by their expressions' sets.
  static RuleStartIndex of_sets(std::span<const StartSet> starts, std::span<const StartSet> needs);

  /// Whether rule n is searched through the index; a rule whose start
  /// cannot be known from its expression is searched at every cursor.
  bool selective(std::size_t rule) const { return selective_[rule]; }
  std::size_t selective_count() const;
  /// The heap the index holds.
  std::size_t heap_bytes() const;
  /// Whether rule n, not selective, needs some token of a chunk to be one
  /// its expression names: a chunk without one is not searched at all, any
  /// other at every cursor.
  bool filtered(std::size_t rule) const { return filtered_[rule]; }
  /// Whether rule n, selective, also needs some token of a chunk to be one
  /// of a narrower set than its start (a rule that may start at any word
  /// but must hold a given word somewhere): a chunk without one is not
  /// searched, any other only at the cursors of its start.
  bool gated(std::size_t rule) const { return gated_[rule]; }
  /// Where a gated rule's needed tokens are listed in `collect`'s
  /// `cursors`: past the lists of the rules themselves.
  std::size_t needs_list(std::size_t rule) const { return needs_list_[rule]; }

  /// For each selective rule n, `cursors[n]` becomes the ascending cursors
  /// of `chunk` at which it can start (each token looked up once); for
  /// each filtered one, the cursors of the tokens it needs (empty: the
  /// chunk cannot match); the lists of the other rules are left empty;
  /// for each gated one, `cursors[needs_list(n)]` becomes the cursors of
  /// the tokens it needs. `cursors` is resized to the number of rules and
  /// gated rules.
  void collect(TokenSlice chunk, CharSlice source, std::vector<std::vector<std::uint32_t>>& cursors) const;
  /// The same, for a caller that keeps `cursors` from chunk to chunk:
  /// on entry every list is empty but those named in `touched` (as the
  /// last call left it, or moved from); on return `touched` names the
  /// lists that are not empty (a rule's own or a needs list), in the
  /// order they were first met.
  void collect(TokenSlice chunk, CharSlice source, std::vector<std::vector<std::uint32_t>>& cursors,
               std::vector<std::uint32_t>& touched) const;

private:
  RuleStartIndex() = default;
  void build(std::span<const StartSet> starts, std::span<const StartSet> needs, bool slices_searched);
  static constexpr std::size_t kTags = 16;
  static constexpr std::size_t kKinds = 32;
  /// A word's place in the index: a 64-bit digest of its start key. Two
  /// keys with one digest only let a rule try a cursor it cannot match at;
  /// no cursor where it can is ever left out.
  static std::uint64_t digest(CharSlice word);
  std::vector<bool> selective_;
  std::vector<bool> filtered_;
  std::vector<bool> gated_;
  std::vector<std::uint32_t> needs_list_;  // of each gated rule
  std::size_t list_count_ = 0;
  // The words' digests, ascending and each once; the rules of digest i are
  // word_rules_[word_begin_[i]] up to word_rules_[word_begin_[i + 1]].
  std::vector<std::uint64_t> word_digests_;
  std::vector<std::uint32_t> word_begin_;
  std::vector<std::uint32_t> word_rules_;
  // Where each digest is found without a search: slot `slot_of(d)`, or
  // the first after it that holds `d`, holds one more than its place in
  // `word_digests_`; an empty slot (0) ends the look. At most half the
  // slots are taken, so a look mostly reads one or two.
  std::vector<std::uint32_t> word_slots_;
  std::uint64_t slot_mask_ = 0;
  std::size_t slot_of(std::uint64_t d) const { return static_cast<std::size_t>((d ^ (d >> 29)) & slot_mask_); }
  /// The place of `d` in `word_digests_`, or -1 when no rule lists it.
  std::ptrdiff_t find_digest(std::uint64_t d) const;
  // One bit for each length (up to 15, longer ones share 15) and folded
  // first and last char (their low five bits) some indexed word has: most
  // words of a text are none of the rules' words, and this turns them away
  // before their chars are read whole. A word whose bit is clear folds to
  // none of the keys, so no rule can start there.
  static constexpr std::size_t kShapeBits = 1u << 14;
  static std::size_t shape_of(CharSlice word);
  bool may_be_indexed(CharSlice word) const;
  std::array<std::uint64_t, kShapeBits / 64> shapes_{};
  std::array<std::vector<std::uint32_t>, kTags> by_tag_;
  std::array<std::vector<std::uint32_t>, kKinds> by_kind_;
  // Each test of a word's record some rule starts with, once, and the
  // lists it leads to: asked of each word that has a record.
  std::vector<std::pair<RecordTest, std::vector<std::uint32_t>>> by_record_;
  // The lists of sets `at_opening`: given the first word-like token of a
  // collected slice when that slice is the one the rules then search (the
  // chunks of the expression rules); given every word-like token when the
  // rules search parts of it (a gate over a document or a sentence), as a
  // token alone cannot tell it opens a part.
  std::vector<std::uint32_t> openings_;
  bool openings_first_only_ = false;
};

}  // namespace corvel
