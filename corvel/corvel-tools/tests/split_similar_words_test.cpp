// The similar-word search walks each query split in two, over the trie and
// the trie of reversed spellings; it must answer every misspelling exactly
// as one walk of the whole query over the one trie does (the same words,
// distances, records and order), and so give the same suggestions. The
// misspellings: every unknown word of the Brown text the benchmark checks
// and of the coverage corpus, and edits of stored words (one and two
// edits, swaps, capitals, apostrophes, letters beyond ASCII).

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "brown_text.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/core/spell/similar_word_search.h"
#include "corvel/core/spell/suggestions.h"
#include "corvel/tools/new_document.h"

namespace corvel {
namespace {

// Empty when the two lists hold the same words with the same distances
// and records in the same order; else where they first part.
std::string difference(const std::vector<SimilarWord>& a, const std::vector<SimilarWord>& b) {
  auto shown = [](const std::vector<SimilarWord>& v, std::size_t i) {
    return i < v.size() ? chars_to_string(v[i].word) + ":" + std::to_string(v[i].distance) : std::string("(end)");
  };
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i < a.size() && i < b.size() && a[i].word.size() == b[i].word.size() &&
        std::equal(a[i].word.begin(), a[i].word.end(), b[i].word.begin()) && a[i].distance == b[i].distance &&
        a[i].metadata == b[i].metadata) {
      continue;
    }
    return "at " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ": " +
           shown(a, i) + " against " + shown(b, i);
  }
  return "";
}

std::string describe(const std::vector<std::u32string>& words) {
  std::string out;
  for (const std::u32string& w : words) out += chars_to_string(CharVec(w.begin(), w.end())) + " ";
  return out;
}

// The word tokens of the texts that the dictionary does not hold as
// written, each once.
std::set<CharVec> unknown_words(const Dictionary& dictionary) {
  std::vector<std::string> texts = {testing::brown_text(CORVEL_BROWN_DIR, 100000)};
  std::ifstream in(CORVEL_COVERAGE_CORPUS);
  for (const auto& row : nlohmann::json::parse(in)) texts.push_back(row.at("text").get<std::string>());
  std::set<CharVec> out;
  for (const std::string& text : texts) {
    const Document document = new_document(text, dictionary);
    for (const Token& token : document.tokens()) {
      if (!token.kind.is_word()) continue;
      const CharSlice word = document.token_chars(token);
      if (!dictionary.has_exact_word(word)) out.emplace(word.begin(), word.end());
    }
  }
  return out;
}

// Stored words with one or two edits of every kind a typist makes, in
// either case and with typographic apostrophes and accented or Hebrew
// letters among the chars put in.
std::vector<CharVec> edited_words(const Dictionary& dictionary, std::size_t count) {
  std::vector<CharVec> all;
  auto it = dictionary.words_iter();
  while (auto w = it->next()) all.emplace_back(w->begin(), w->end());
  static const std::u32string pool = U"abcdefghijklmnopqrstuvwxyzESTR'\u2019-\u00e9\u00fc\u00df\u05d0";
  std::mt19937 rng(121);
  auto edit = [&](CharVec& w) {
    const std::size_t at = w.empty() ? 0 : rng() % w.size();
    switch (rng() % 4) {
      case 0: if (!w.empty()) w.erase(w.begin() + static_cast<std::ptrdiff_t>(at)); break;
      case 1: w.insert(w.begin() + static_cast<std::ptrdiff_t>(at), pool[rng() % pool.size()]); break;
      case 2: if (!w.empty()) w[at] = pool[rng() % pool.size()]; break;
      case 3: if (at + 1 < w.size()) std::swap(w[at], w[at + 1]); break;
    }
  };
  std::vector<CharVec> out;
  for (std::size_t i = 0; i < count && !all.empty(); ++i) {
    CharVec w = all[rng() % all.size()];
    const int edits = 1 + static_cast<int>(i % 2);
    for (int e = 0; e < edits; ++e) edit(w);
    switch (i % 5) {
      case 1: if (!w.empty() && w[0] >= 'a' && w[0] <= 'z') w[0] -= 32; break;
      case 2: for (Char& c : w) if (c >= 'a' && c <= 'z') c -= 32; break;
      case 3: w.insert(w.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(w.size(), 1)), U'\u2019'); break;
      default: break;
    }
    out.push_back(std::move(w));
  }
  return out;
}

TEST(SplitSimilarWords, AnswersEveryMisspellingAsTheWholeWalk) {
  const auto dictionary = MutableDictionary::shared_curated();
  const IndexedSimilarWordSearch split(*dictionary, IndexedSimilarWordSearch::Walks::Split);
  const IndexedSimilarWordSearch whole(*dictionary, IndexedSimilarWordSearch::Walks::Whole);
  const std::set<CharVec> unknown = unknown_words(*dictionary);
  ASSERT_GT(unknown.size(), 500u) << "no corpus at " << CORVEL_BROWN_DIR << " (run npm ci)";
  std::vector<CharVec> queries(unknown.begin(), unknown.end());
  for (CharVec& w : edited_words(*dictionary, 3000)) queries.push_back(std::move(w));

  const std::array<std::uint8_t, 3> distances = {2, 3, 4};
  std::size_t answered = 0;
  for (std::size_t i = 0; i < queries.size(); ++i) {
    const CharVec& q = queries[i];
    const std::string shown = chars_to_string(q);
    // The spelling rule's own search and suggestions, in both dialects.
    for (Dialect dialect : {Dialect::American, Dialect::British}) {
      ASSERT_EQ(describe(spell_check::dialect_suggestions(split, q, dialect, 3)),
                describe(spell_check::dialect_suggestions(whole, q, dialect, 3)))
          << "\"" << shown << "\"";
    }
    // Every distance on its own, cut at no count: the whole list each walk
    // gives (a sample, since the widest walks are slow).
    if (i % 8 == 0) {
      for (std::uint8_t d : distances) {
        const auto a = split.similar_words(q, d, 100000);
        ASSERT_EQ(difference(a, whole.similar_words(q, d, 100000)), "") << "\"" << shown << "\" at " << int(d);
        answered += a.empty() ? 0 : 1;
      }
    }
  }
  // Most queries lie near some stored word, or the lists would prove
  // little.
  EXPECT_GT(answered, queries.size() / 8);
}

}  // namespace
}  // namespace corvel
