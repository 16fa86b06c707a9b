#pragma once
// The search for stored words near a misspelling, as the spelling rule
// asks for it: one search per word, widening the distance until some
// candidate is acceptable. Two forms answer alike: the dictionary's own
// scan of every entry, and an index (a trie of the stored spellings) that
// walks only the branches a misspelling can still reach.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "corvel/core/spell/dictionary.h"

namespace corvel {

/// Whether a candidate counts when deciding to widen the distance.
using CandidateFilter = std::function<bool(const SimilarWord&)>;

class SimilarWordSearch {
public:
  virtual ~SimilarWordSearch() = default;

  /// The stored words within `max_distance` of `word`, exactly as
  /// `Dictionary::similar_words` gives them (closest first, equal
  /// distances by spelling, at most `max_count`).
  virtual std::vector<SimilarWord> similar_words(CharSlice word, std::uint8_t max_distance,
                                                 std::size_t max_count) const = 0;

  /// One search for one misspelling: `similar_words` at each of the
  /// `distances` in turn, the first list holding a candidate that `accept`
  /// takes is the answer; an empty list when none does.
  virtual std::vector<SimilarWord> search(CharSlice word, std::span<const std::uint8_t> distances,
                                          std::size_t max_count, const CandidateFilter& accept) const;
};

/// The dictionary's own linear scan, one pass over every entry per distance.
class ScanSimilarWordSearch final : public SimilarWordSearch {
public:
  /// Borrows the dictionary, which must outlive the search unchanged.
  explicit ScanSimilarWordSearch(const Dictionary& dictionary) : dictionary_(&dictionary) {}
  std::vector<SimilarWord> similar_words(CharSlice word, std::uint8_t max_distance,
                                         std::size_t max_count) const override {
    return dictionary_->similar_words(word, max_distance, max_count);
  }

private:
  const Dictionary* dictionary_;
};

/// A trie of every stored spelling of a dictionary, searched with one
/// edit-distance row per trie level (for queries of up to 64 chars, a row
/// held as bits in machine words and computed a word at a time), so that
/// shared beginnings are compared once and a branch is left as soon as no
/// row cell is within the distance; with a second trie of the spellings
/// reversed, a query is split in two and each walk also holds one part
/// near the words' beginnings or ends. Its answers equal the dictionary's
/// scan.
class IndexedSimilarWordSearch final : public SimilarWordSearch {
public:
  /// Indexes the dictionary's spellings now; borrows the dictionary, which
  /// must outlive the index unchanged (its spellings and records are
  /// referred to, not copied).
  /// How a query's walk goes: `Split`, the query cut in two with each
  /// part held near the beginnings (ends) of the words walked to, over the
  /// trie and a second trie of the reversed spellings; `Whole`, one walk
  /// of the one trie holding only the whole query, the plain form the
  /// split one must answer alike (it builds no second trie).
  enum class Walks { Split, Whole };
  explicit IndexedSimilarWordSearch(const Dictionary& dictionary, Walks walks = Walks::Split);
  ~IndexedSimilarWordSearch() override;

  std::vector<SimilarWord> similar_words(CharSlice word, std::uint8_t max_distance,
                                         std::size_t max_count) const override;
  /// The same answer as the general search, with at most two walks of the
  /// trie: the first distance, then the widest of the others.
  std::vector<SimilarWord> search(CharSlice word, std::span<const std::uint8_t> distances, std::size_t max_count,
                                  const CandidateFilter& accept) const override;

private:
  // Nodes lie breadth first, so the children of one node follow those of
  // the node before it: a node's children run from its `first_child` to
  // the next node's, and no count is stored (a node is 20 bytes, not 24;
  // the last node is a sentinel with no char, whose `first_child` ends the
  // children of the one before).
  struct Node {
    Char c = 0;
    std::uint32_t first_child = 0;  // index of the first child
    std::int32_t word = -1;         // index into words_, or -1
    // The shortest and longest word strictly below this node, in chars
    // (capped at 255; 0 and 0 when there is none), which bound how far any
    // of them can be from a query before its rows are filled.
    std::uint8_t below_min = 0;
    std::uint8_t below_max = 0;
    // The chars of this node and of every node below it, one bit for each
    // class of chars (`letter_bit`): a query char whose class is missing
    // can match nothing on the way down.
    std::uint32_t letters = 0;
  };
  struct Entry {
    CharSlice spelling;
    const DictWordMetadata* metadata;
  };
  using Kept = std::pair<const Entry*, std::uint8_t>;
  /// A query as the walks measure it: the folded word, its lower-case
  /// form, whether both are walked (`two_rows`), and the one extra char
  /// the folded word's char at `alt_at` also matches (its own char when
  /// there is none).
  struct Query {
    const CharVec& folded;
    const CharVec& lower;
    bool two_rows;
    Char alt;
    std::size_t alt_at;
  };
  /// Every stored word within the distance with its distance, closest
  /// first, then by spelling; not cut to a count.
  std::vector<Kept> walk(CharSlice word, std::uint8_t max_distance) const;
  /// What a walk of `walk_bits` also holds to: the query's first `s_f`
  /// chars (`s_l` of its lower-case form) within `t` of some beginning of
  /// each word it goes on to; nothing with `kNone`.
  struct Half {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t s_f = 0;
    std::size_t s_l = 0;
    std::size_t t = kNone;
  };
  /// The same words and distances, unordered: `walk_bits` for queries of
  /// at most 64 chars (one machine word holds a trie level) over either
  /// trie, `walk_rows` for any length over the trie. Holding a half,
  /// `walk_bits` gives at least every word within the distance whose
  /// beginning holds it (and maybe others), each with its distance.
  std::vector<Kept> walk_bits(const std::vector<Node>& trie, const Query& query, std::uint8_t max_distance,
                              const Half& half) const;
  /// `walk_bits` counting bits with the processor's own instruction
  /// (`kPopcount`, where it has one) or without.
  template <bool kPopcount>
  std::vector<Kept> walk_bits_counting(const std::vector<Node>& trie, const Query& query, std::uint8_t max_distance,
                                       const Half& half) const;
  std::vector<Kept> walk_rows(const Query& query, std::uint8_t max_distance) const;
  /// The trie of the spellings, read from their ends when `reversed`; a
  /// node's word is its index in `words`.
  /// The first `max_count` of `kept` that lie within `max_distance`.
  static std::vector<SimilarWord> to_similar(std::span<const Kept> kept, std::uint8_t max_distance,
                                             std::size_t max_count);

  static std::vector<Node> build_trie(const std::vector<Entry>& words, bool reversed);

  std::vector<Node> nodes_;
  // The same spellings read from their last char to their first (none
  // with `Walks::Whole`).
  std::vector<Node> reversed_;
  Walks walks_;
  std::vector<Entry> words_;
};

/// The one index of `dictionary`, shared read-only by every caller (each
/// spelling rule, each proofing worker) for as long as any of them holds
/// it: the first call builds it, later calls for the same dictionary get
/// the same index, and callers that ask at once wait for the one build.
/// The index keeps the dictionary alive; the dictionary must not change
/// while indexed.
std::shared_ptr<const SimilarWordSearch> shared_similar_word_index(std::shared_ptr<const Dictionary> dictionary);

}  // namespace corvel
