// The tagger's lexicon from a tagged corpus and an external word lexicon.
//
// Every corpus word gets its most frequent corpus tag (ties go to the lower
// tag), except that a word seen fewer than `rare` times, or whose most
// frequent tag has less than the share `ambiguous` of its occurrences, takes
// the external lexicon's tag when the corpus gives the word that tag as
// well: there the corpus's own choice rests on little or split evidence, and
// a tag the corpus never gives the word is not taken. A word that the corpus
// lacks takes the external tag, so that it is tagged at all and the patches
// can see it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "corvel/brill/brill_tagger.h"

namespace corvel::training {

using TagCounts = std::array<std::uint32_t, kUposCount>;

// A lexicon word whose tag is not the corpus's most frequent one.
struct LexiconChange {
  std::string word;
  std::uint32_t corpus_count = 0;
  std::optional<UPOS> corpus_tag;  // none: the corpus lacks the word
  UPOS tag{};
};

struct SeededLexicon {
  std::unordered_map<std::string, UPOS> mapping;
  // Most frequent in the corpus first, then by word.
  std::vector<LexiconChange> changes;
};

// The external lexicon's words, as written and in its order, with their
// tags, lower-cased as the tagger looks words up. Of the written forms that
// lower-case alike ("US", "Us", "us") the lower-case one gives the tag, or
// else the first.
inline std::unordered_map<std::string, UPOS> lower_case_lexicon(
    const std::vector<std::pair<std::string, UPOS>>& entries) {
  std::unordered_map<std::string, UPOS> out;
  for (const auto& [written, tag] : entries) {
    std::string key = lower_case_word(written);
    const bool is_lower = key == written;
    auto [it, fresh] = out.try_emplace(std::move(key), tag);
    if (!fresh && is_lower) it->second = tag;
  }
  return out;
}

inline SeededLexicon seed_lexicon(const std::unordered_map<std::string, TagCounts>& counts,
                                  const std::unordered_map<std::string, UPOS>& external, std::uint32_t rare,
                                  double ambiguous) {
  SeededLexicon out;
  for (const auto& [word, n] : counts) {
    const auto most = std::max_element(n.begin(), n.end());
    const auto own = static_cast<UPOS>(most - n.begin());
    std::uint32_t total = 0;
    for (auto k : n) total += k;
    UPOS tag = own;
    if (auto e = external.find(word); e != external.end() && n[std::size_t(e->second)] > 0 &&
                                      (total < rare || double(*most) < ambiguous * double(total)))
      tag = e->second;
    out.mapping[word] = tag;
    if (tag != own) out.changes.push_back({word, total, own, tag});
  }
  for (const auto& [word, tag] : external)
    if (!counts.contains(word)) {
      out.mapping[word] = tag;
      out.changes.push_back({word, 0, std::nullopt, tag});
    }
  std::sort(out.changes.begin(), out.changes.end(), [](const LexiconChange& a, const LexiconChange& b) {
    if (a.corpus_count != b.corpus_count) return a.corpus_count > b.corpus_count;
    return a.word < b.word;
  });
  return out;
}

}  // namespace corvel::training
