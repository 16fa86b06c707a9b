#pragma once
// Which alternatives of a choice can match at a cursor, told by the token
// there: a choice of many phrases runs each of them at every cursor it is
// tried at, though nearly all of them fail on their first token. "The
// Olgas" among four dozen former place names made every "the" of a text
// try all four dozen.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "corvel/core/document/token.h"
#include "corvel/core/expr/expr.h"

namespace corvel {

/// The start sets of a list of alternatives, made once when the choice is
/// built and read-only afterwards. An alternative whose start set is not
/// selective is always tried. A word is found by a digest of its start key;
/// two words that share a digest let each other's alternatives through,
/// which are then tried and fail, so the filter only ever lets through more
/// than the start sets do, never less.
class AlternativeFilter {
public:
  /// Reads each alternative's start set; borrows nothing.
  explicit AlternativeFilter(std::span<const ExprBox> alternatives);

  /// Whether filtering can spare anything: some alternative is selective
  /// and there are enough of them that one look at the token costs less
  /// than the runs it spares. When not, `admits` lets everything through.
  bool active() const { return active_; }

  /// What one token admits, worked out once for a cursor and then asked of
  /// each alternative in turn.
  struct Probe {
    std::uint32_t kind_bit = 0;
    std::uint32_t tag_bit = 0;
    std::int32_t word = -1;  // the word's number among the filter's, or -1
    bool open = true;        // no token to judge by: every alternative
  };
  /// The probe of the token at `cursor`; past the last token it admits
  /// every alternative.
  Probe probe(std::size_t cursor, TokenSlice tokens, CharSlice source) const;
  /// Whether alternative `n` may match where `probe` was taken.
  bool admits(std::size_t n, const Probe& probe) const {
    if (probe.open) return true;
    const Entry& e = entries_[n];
    if (!e.selective || (e.kinds & probe.kind_bit) || (e.tags & probe.tag_bit)) return true;
    if (probe.word < 0 || e.words_begin == e.words_end) return false;
    for (std::uint32_t k = e.words_begin; k < e.words_end; ++k) {
      if (entry_words_[k] == static_cast<std::uint32_t>(probe.word)) return true;
    }
    return false;
  }

private:
  struct Entry {
    bool selective = false;
    std::uint32_t kinds = 0;
    std::uint32_t tags = 0;
    // The alternative's words, as numbers, in `entry_words_`.
    std::uint32_t words_begin = 0;
    std::uint32_t words_end = 0;
  };
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> entry_words_;
  // Open addressing over the words' digests: slot value is the word's
  // number plus one, 0 for an empty slot.
  std::vector<std::uint64_t> digests_;
  std::vector<std::uint32_t> slots_;
  std::uint64_t slot_mask_ = 0;
  bool any_words_ = false;
  bool active_ = false;
};

}  // namespace corvel
