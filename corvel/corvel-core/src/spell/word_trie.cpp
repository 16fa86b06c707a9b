#include "corvel/core/spell/word_trie.h"

#include <algorithm>

#include "corvel/core/base/free_memory.h"
#include "corvel/core/spell/fst_dictionary.h"

namespace corvel {

WordTrie::WordTrie(std::vector<CharVec> words) {
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  word_count_ = words.size();
  // Nodes are laid out breadth first: each pending range of sorted words
  // shares a prefix of `depth` chars and becomes one node, whose children
  // are the sub-ranges that agree on the next char.
  struct Pending {
    std::size_t begin, end, depth;
  };
  std::vector<Pending> queue{{0, words.size(), 0}};
  nodes_.push_back(Node{});
  for (std::size_t at = 0; at < queue.size(); ++at) {
    const Pending range = queue[at];
    Node& node = nodes_[at];
    std::size_t i = range.begin;
    // Sorted, so a word that ends at this depth comes first in its range.
    if (i < range.end && words[i].size() == range.depth) {
      node.terminal = true;
      ++i;
    }
    node.first_edge = static_cast<std::uint32_t>(edges_.size());
    while (i < range.end) {
      const Char label = words[i][range.depth];
      std::size_t j = i;
      while (j < range.end && words[j][range.depth] == label) ++j;
      edges_.push_back(Edge{label, static_cast<std::uint32_t>(queue.size())});
      queue.push_back(Pending{i, j, range.depth + 1});
      nodes_.push_back(Node{});
      i = j;
    }
    // `nodes_` may have grown: reach the node again before writing.
    nodes_[at].edge_count = static_cast<std::uint32_t>(edges_.size()) - nodes_[at].first_edge;
  }
}

std::optional<std::uint32_t> WordTrie::child(std::uint32_t node, Char c) const {
  const auto first = edges_.begin() + nodes_[node].first_edge;
  const auto last = first + nodes_[node].edge_count;
  const auto found = std::lower_bound(first, last, c, [](const Edge& e, Char v) { return e.label < v; });
  if (found == last || found->label != c) return std::nullopt;
  return found->child;
}

bool WordTrie::contains(CharSlice word) const {
  std::uint32_t node = 0;
  for (Char c : word) {
    const auto next = child(node, c);
    if (!next) return false;
    node = *next;
  }
  return nodes_[node].terminal;
}

std::vector<std::size_t> WordTrie::prefix_lengths(CharSlice word) const {
  std::vector<std::size_t> out;
  std::uint32_t node = 0;
  if (nodes_[node].terminal) out.push_back(0);
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto next = child(node, word[i]);
    if (!next) break;
    node = *next;
    if (nodes_[node].terminal) out.push_back(i + 1);
  }
  return out;
}

std::shared_ptr<const SharedWordTrie> shared_word_trie_init() {
  std::shared_ptr<const FstDictionary> dictionary = FstDictionary::shared_curated();
  std::vector<CharVec> words;
  words.reserve(dictionary->words().size());
  for (const FstDictionary::Word& word : dictionary->words()) words.emplace_back(word.spelling.begin(), word.spelling.end());
  auto trie = std::make_shared<const SharedWordTrie>(SharedWordTrie{WordTrie(std::move(words)), std::move(dictionary)});
  // The copied spellings are gone; their pages need not stay resident.
  release_free_memory();
  return trie;
}

std::shared_ptr<const SharedWordTrie> shared_word_trie() {
  static const std::shared_ptr<const SharedWordTrie> trie = shared_word_trie_init();
  return trie;
}

}  // namespace corvel
