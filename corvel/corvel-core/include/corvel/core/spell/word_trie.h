#pragma once
// A compact prefix trie of words, and the process-wide trie of every word
// of the curated dictionary, for rules that ask which stored words begin a
// given word.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "corvel/core/base/chars.h"

namespace corvel {

class FstDictionary;

/// A prefix trie of words, stored as flat arrays of nodes and edges (each
/// node's edges sorted by char). Immutable once built; reading needs no
/// lock. Words compare char for char, case and all.
class WordTrie {
public:
  /// The trie of the words; repeated words count once. The empty word is
  /// stored like any other.
  explicit WordTrie(std::vector<CharVec> words);

  /// Whether the word is stored.
  bool contains(CharSlice word) const;
  /// The lengths, shortest first, of the stored words that are prefixes of
  /// `word` (the word itself included when stored).
  std::vector<std::size_t> prefix_lengths(CharSlice word) const;
  /// The number of distinct words stored.
  std::size_t word_count() const { return word_count_; }

private:
  struct Node {
    std::uint32_t first_edge = 0;
    std::uint32_t edge_count = 0;
    bool terminal = false;
  };
  struct Edge {
    Char label = 0;
    std::uint32_t child = 0;
  };
  /// The child of `node` along `c`, or none.
  std::optional<std::uint32_t> child(std::uint32_t node, Char c) const;

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::size_t word_count_ = 0;
};

/// The trie of every word of the shared curated finite-state dictionary,
/// with a handle on that dictionary so both live as long as the trie.
struct SharedWordTrie {
  WordTrie trie;
  std::shared_ptr<const FstDictionary> dictionary;
};

/// Builds the shared trie (and the curated dictionary, when that is not
/// built yet). Run once, by `shared_word_trie`.
std::shared_ptr<const SharedWordTrie> shared_word_trie_init();

/// The process-wide trie, built by the first caller; the same value for
/// every thread afterwards.
std::shared_ptr<const SharedWordTrie> shared_word_trie();

}  // namespace corvel
