#include "corvel/core/spell/fst_dictionary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace corvel {

namespace {

bool char_less(const InlineChars& a, const InlineChars& b) {
  CharSlice x = a.content(), y = b.content();
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

}  // namespace

FstDictionary::FstDictionary(std::vector<Element> words) : words_(std::move(words)) {
  std::stable_sort(words_.begin(), words_.end(),
                   [](const Element& a, const Element& b) { return char_less(a.first, b.first); });
  words_.erase(std::unique(words_.begin(), words_.end(),
                           [](const Element& a, const Element& b) { return a.first == b.first; }),
               words_.end());
  keys_.reserve(words_.size());
  auto table = std::make_shared<MutableDictionary>();
  for (const auto& [spelling, metadata] : words_) {
    std::string key = chars_to_string(spelling.content());
    // Char order is the byte order of UTF-8, so the keys come sorted.
    if (!keys_.empty() && !(keys_.back() < key)) {
      std::fputs("Insertion not in lexicographical order!\n", stderr);
      std::abort();
    }
    keys_.push_back(std::move(key));
    table->insert(spelling.content(), metadata);
  }
  word_map_ = std::move(table);
}

std::shared_ptr<const FstDictionary> FstDictionary::shared_curated() {
  static const std::shared_ptr<const FstDictionary> curated = [] {
    std::vector<Element> words;
    {
      auto source = MutableDictionary::shared_curated();
      words.reserve(source->word_count());
      for (const WordEntry& entry : source->table().entries()) words.emplace_back(entry.spelling, entry.metadata);
    }
    return std::make_shared<const FstDictionary>(std::move(words));
  }();
  return curated;
}

std::optional<std::uint64_t> FstDictionary::position_of(std::string_view word) const {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), word);
  if (it == keys_.end() || *it != word) return std::nullopt;
  return static_cast<std::uint64_t>(it - keys_.begin());
}

}  // namespace corvel
