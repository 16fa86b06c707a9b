/*
 * Pairs a shared hash table of words with a flat list of the same words in character order. Both
 * constructors end up alike: the table is in place first, the list is filled from its entries, and
 * then the list is sorted and checked. Lookups by binary search depend on that order, and a word's
 * place in the list is its position number.
 */
#include "corvel/core/spell/fst_dictionary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace corvel {

namespace {

bool char_less(CharSlice x, CharSlice y) {
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

}  // namespace

FstDictionary::FstDictionary(std::vector<Element> words) {
  std::stable_sort(words.begin(), words.end(),
                   [](const Element& a, const Element& b) { return char_less(a.first.content(), b.first.content()); });
  // The stable sort leaves equal spellings in input order and unique keeps the first of each run,
  // so the first metadata given for a word wins.
  words.erase(std::unique(words.begin(), words.end(),
                          [](const Element& a, const Element& b) { return a.first == b.first; }),
              words.end());
  auto table = std::make_shared<MutableDictionary>();
  for (const auto& [spelling, metadata] : words) table->insert(spelling.content(), metadata);
  word_map_ = std::move(table);
  words_.reserve(words.size());
  for (const WordStore::Entry& entry : word_map_->table().entries()) words_.push_back(Word{entry.spelling(), entry.metadata});
  sort_words();
}

FstDictionary::FstDictionary(std::shared_ptr<const MutableDictionary> words) : word_map_(std::move(words)) {
  // Each exact spelling is one entry of the dictionary, so no two are equal.
  words_.reserve(word_map_->word_count());
  for (const WordStore::Entry& entry : word_map_->table().entries()) words_.push_back(Word{entry.spelling(), entry.metadata});
  sort_words();
}

void FstDictionary::sort_words() {
  std::sort(words_.begin(), words_.end(), [](const Word& a, const Word& b) { return char_less(a.spelling, b.spelling); });
  for (std::size_t i = 1; i < words_.size(); ++i) {
    // The comparison is strict, so a repeated spelling stops the process just as a wrong order
    // would.
    if (!char_less(words_[i - 1].spelling, words_[i].spelling)) {
      std::fputs("Insertion not in lexicographical order!\n", stderr);
      std::abort();
    }
  }
}

std::shared_ptr<const FstDictionary> FstDictionary::shared_curated() {
  static const std::shared_ptr<const FstDictionary> curated =
      std::make_shared<const FstDictionary>(MutableDictionary::shared_curated());
  return curated;
}

std::optional<std::uint64_t> FstDictionary::position_of(std::string_view word) const {
  const CharVec chars = chars_from_str(word);
  const CharSlice key(chars);
  auto it = std::lower_bound(words_.begin(), words_.end(), key,
                             [](const Word& w, CharSlice k) { return char_less(w.spelling, k); });
  // The search stops at the first word not below the key, which may be another word: with "cats"
  // stored and "cat" missing, "cat" lands on "cats" and is refused here because the lengths
  // differ.
  if (it == words_.end() || !std::equal(key.begin(), key.end(), it->spelling.begin(), it->spelling.end())) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(it - words_.begin());
}

}  // namespace corvel
