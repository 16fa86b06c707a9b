#include "corvel/core/spell/similar_word_search.h"

#include <gtest/gtest.h>

#include <random>

#include "fixture_dictionary.h"

namespace corvel {
namespace {

std::string describe(const std::vector<SimilarWord>& words) {
  std::string out;
  for (const SimilarWord& w : words) out += chars_to_string(w.word) + ":" + std::to_string(w.distance) + " ";
  return out;
}

// The index must give what the dictionary's scan gives: the same words,
// distances, records and order, cut at the same count.
void expect_same(const Dictionary& dict, const IndexedSimilarWordSearch& index, const CharVec& query,
                 std::uint8_t distance, std::size_t count) {
  const auto scanned = dict.similar_words(query, distance, count);
  const auto indexed = index.similar_words(query, distance, count);
  ASSERT_EQ(describe(indexed), describe(scanned))
      << "query \"" << chars_to_string(query) << "\" distance " << int(distance) << " count " << count;
  for (std::size_t i = 0; i < scanned.size(); ++i) EXPECT_EQ(indexed[i].metadata, scanned[i].metadata);
}

// A word from the dictionary with a few random edits: dropped, doubled,
// swapped, replaced chars, capitals and typographic apostrophes, so that
// queries land near stored words and on both sides of the case folding.
CharVec mutate(CharSlice word, std::mt19937& rng) {
  static const std::u32string pool = U"abcdefghijklmnopqrstuvwxyzAEIOUST'\u2019-\u00e9";
  CharVec w(word.begin(), word.end());
  const int edits = static_cast<int>(rng() % 4);
  for (int e = 0; e < edits; ++e) {
    const std::size_t at = w.empty() ? 0 : rng() % w.size();
    switch (rng() % 5) {
      case 0: if (!w.empty()) w.erase(w.begin() + at); break;
      case 1: w.insert(w.begin() + at, pool[rng() % pool.size()]); break;
      case 2: if (!w.empty()) w[at] = pool[rng() % pool.size()]; break;
      case 3: if (at + 1 < w.size()) std::swap(w[at], w[at + 1]); break;
      case 4: if (!w.empty() && w[at] >= 'a' && w[at] <= 'z') w[at] -= 32; break;
    }
  }
  return w;
}

// A word with one to three swaps of adjacent chars, some overlapping
// ("abc" to "bca"), which the distance counts one edit each only when the
// pairs do not overlap.
CharVec swapped(CharSlice word, std::mt19937& rng) {
  CharVec w(word.begin(), word.end());
  const int swaps = 1 + static_cast<int>(rng() % 3);
  for (int e = 0; e < swaps && w.size() > 1; ++e) {
    const std::size_t at = rng() % (w.size() - 1);
    std::swap(w[at], w[at + 1]);
  }
  return w;
}

std::vector<CharVec> sample_words(const Dictionary& dict, std::size_t n, std::mt19937& rng) {
  std::vector<CharVec> all;
  auto it = dict.words_iter();
  while (auto w = it->next()) all.emplace_back(w->begin(), w->end());
  std::vector<CharVec> out;
  for (std::size_t i = 0; i < n && !all.empty(); ++i) out.push_back(all[rng() % all.size()]);
  return out;
}

// The widening search: the index walks its trie at most twice, the scan
// once per distance; the answers must agree, whichever distance answers.
void expect_same_search(const Dictionary& dict, const IndexedSimilarWordSearch& index, const CharVec& query) {
  const ScanSimilarWordSearch scan(dict);
  const std::array<std::uint8_t, 3> distances = {2, 3, 4};
  const std::vector<CandidateFilter> filters = {
      [](const SimilarWord&) { return true; },
      [](const SimilarWord& w) { return w.distance >= 3; },
      [](const SimilarWord& w) { return w.distance == 4; },
      [](const SimilarWord&) { return false; },
  };
  for (std::size_t f = 0; f < filters.size(); ++f) {
    ASSERT_EQ(describe(index.search(query, distances, 200, filters[f])),
              describe(scan.search(query, distances, 200, filters[f])))
        << "query \"" << chars_to_string(query) << "\" filter " << f;
  }
}

TEST(IndexedSimilarWordSearch, AgreesWithTheScanOnAFixture) {
  auto dict = testing::fixture_dictionary({{"Paris", "p"}, {"paris", "n"}, {"pairs", "n"}, {"don't", "v"},
                                           {"dont", "n"}, {"café", "n"}, {"CAFE", "n"}, {"a", ""},
                                           {"ab", ""}, {"abc", ""}, {"well-known", ""}, {"McDonald", "p"}});
  const IndexedSimilarWordSearch index(*dict);
  std::mt19937 rng(11);
  std::vector<CharVec> queries = {chars_from_str(""), chars_from_str("a"), chars_from_str("PARIS"),
                                  chars_from_str("don\u2019t"), chars_from_str("Cafe"), chars_from_str("mcdonald"),
                                  chars_from_str("ba"), chars_from_str("bca"), chars_from_str("Apris"),
                                  chars_from_str("dno't"), chars_from_str("welkl-nonw"), chars_from_str("cMDonadl"),
                                  chars_from_str("aPris"), chars_from_str("PAirs"), chars_from_str("pARIs"),
                                  CharVec(300, U'a')};
  for (const CharVec& w : sample_words(*dict, 200, rng)) queries.push_back(mutate(w, rng));
  for (const CharVec& w : sample_words(*dict, 100, rng)) queries.push_back(swapped(w, rng));
  for (const CharVec& q : queries) {
    expect_same_search(*dict, index, q);
    for (std::uint8_t d = 0; d <= 4; ++d) {
      for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{200}}) {
        expect_same(*dict, index, q, d, count);
      }
    }
  }
}

// The fewest nodes a trie can have: the root alone (no words), a root
// with one child and no grandchild, and one branch a char deep below
// another: a node's children end where the next node's begin, so the last
// node's must end too.
TEST(IndexedSimilarWordSearch, AgreesWithTheScanOnTheSmallestTries) {
  const std::vector<std::vector<testing::FixtureWord>> dictionaries = {
      {}, {{"a", ""}}, {{"ab", ""}}, {{"a", ""}, {"b", ""}}, {{"ab", ""}, {"b", ""}}, {{"b", ""}, {"ba", ""}}};
  for (const auto& words : dictionaries) {
    auto dict = testing::fixture_dictionary(words);
    for (const auto walks : {IndexedSimilarWordSearch::Walks::Split, IndexedSimilarWordSearch::Walks::Whole}) {
      const IndexedSimilarWordSearch index(*dict, walks);
      for (const char* q : {"", "a", "b", "ab", "ba", "abc", "bab", "Ab", "aaaa"}) {
        expect_same_search(*dict, index, chars_from_str(q));
        for (std::uint8_t d = 0; d <= 4; ++d) expect_same(*dict, index, chars_from_str(q), d, 200);
      }
    }
  }
}

// Queries up to 64 chars and longer ones are measured in different ways;
// words of 60 to 70 chars and queries near them straddle the two.
TEST(IndexedSimilarWordSearch, AgreesWithTheScanAcrossSixtyFourChars) {
  std::mt19937 rng(64);
  std::vector<std::string> spellings;
  for (std::size_t len : {60, 62, 63, 64, 65, 66, 70, 120}) {
    std::string w;
    for (std::size_t i = 0; i < len; ++i) w += static_cast<char>('a' + rng() % 3);
    spellings.push_back(w);
  }
  std::vector<testing::FixtureWord> words;
  std::vector<CharVec> stored;
  for (const std::string& w : spellings) {
    words.push_back({w, ""});
    stored.push_back(chars_from_str(w));
  }
  auto dict = testing::fixture_dictionary(words);
  const IndexedSimilarWordSearch index(*dict);
  std::vector<CharVec> queries;
  for (const CharVec& w : stored) {
    queries.push_back(w);
    for (int k = 0; k < 12; ++k) queries.push_back(mutate(w, rng));
    for (int k = 0; k < 4; ++k) queries.push_back(swapped(w, rng));
  }
  for (const CharVec& q : queries) {
    for (std::uint8_t d : {std::uint8_t{1}, std::uint8_t{3}, std::uint8_t{6}}) expect_same(*dict, index, q, d, 200);
  }
}

TEST(IndexedSimilarWordSearch, AgreesWithTheScanOnTheCuratedWords) {
  auto dict = MutableDictionary::shared_curated();
  const IndexedSimilarWordSearch index(*dict);
  std::mt19937 rng(2024);
  std::vector<CharVec> queries = {chars_from_str("teh"), chars_from_str("Recieve"), chars_from_str("colour"),
                                  chars_from_str("QmFzZTY0IGxpa2U"), chars_from_str("i"), chars_from_str("Hte"),
                                  chars_from_str("thier"), chars_from_str("paris")};
  for (const CharVec& w : sample_words(*dict, 40, rng)) queries.push_back(mutate(w, rng));
  for (const CharVec& w : sample_words(*dict, 20, rng)) queries.push_back(swapped(w, rng));
  for (const CharVec& q : queries) {
    for (std::uint8_t d : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{4}}) expect_same(*dict, index, q, d, 200);
    expect_same(*dict, index, q, 2, 3);
  }
  for (std::size_t i = 0; i < 12; ++i) expect_same_search(*dict, index, queries[i]);
  for (std::size_t i = queries.size() - 4; i < queries.size(); ++i) expect_same_search(*dict, index, queries[i]);
}

TEST(IndexedSimilarWordSearch, CountsASwapOfAdjacentLettersAsOneEdit) {
  auto dict = testing::fixture_dictionary({{"the", ""}, {"tea", ""}, {"Paris", "p"}, {"abc", ""}});
  const IndexedSimilarWordSearch index(*dict);
  EXPECT_EQ(describe(index.similar_words(chars_from_str("teh"), 1, 10)), "tea:1 the:1 ");
  // The capital stays where it was typed: one swap from "Paris".
  EXPECT_EQ(describe(index.similar_words(chars_from_str("Pairs"), 1, 10)), "Paris:1 ");
  // Overlapping swaps are not one edit each: "bca" is two from "abc" (as
  // from "tea", by two substitutions).
  EXPECT_EQ(describe(index.similar_words(chars_from_str("bca"), 1, 10)), "");
  EXPECT_EQ(describe(index.similar_words(chars_from_str("bca"), 2, 10)), "abc:2 tea:2 ");
}

// Worked by hand: each list is every word within the distance, closest
// first, then by spelling. The walk leaves a child without measuring it
// where its char can bring no cell within the distance, nor (split) the
// query's first part within its share; the rows put words at exactly the
// distance by a swap, a dropped or a changed letter, at either end of the
// query (a changed first letter leaves the beginnings of no word near the
// first part), after a capital or two and at letters beyond ASCII.
TEST(IndexedSimilarWordSearch, FindsEveryWordAtTheDistanceWhateverBranchesItLeaves) {
  auto dict = testing::fixture_dictionary({{"first", ""}, {"fist", ""}, {"frost", ""}, {"wrist", ""}, {"mist", ""},
                                           {"café", ""}, {"Paris", "p"}, {"naïve", ""}});
  struct Row {
    const char* query;
    std::uint8_t distance;
    const char* expected;
  };
  const Row rows[] = {
      {"frist", 0, ""},
      {"frist", 1, "first:1 fist:1 frost:1 wrist:1 "},
      {"frist", 2, "first:1 fist:1 frost:1 wrist:1 mist:2 "},
      {"xrist", 1, "wrist:1 "},
      {"xrist", 2, "wrist:1 first:2 fist:2 frost:2 mist:2 "},
      {"firsx", 1, "first:1 "},
      {"Frist", 1, "first:1 fist:1 frost:1 wrist:1 "},
      {"FRIST", 1, "first:1 fist:1 frost:1 wrist:1 "},
      {"cafe", 0, ""},
      {"cafe", 1, "café:1 "},
      {"naive", 1, "naïve:1 "},
      {"Pairs", 1, "Paris:1 "},
      {"mst", 0, ""},
      {"mst", 1, "mist:1 "},
      {"mst", 2, "mist:1 fist:2 "},
  };
  for (const auto walks : {IndexedSimilarWordSearch::Walks::Split, IndexedSimilarWordSearch::Walks::Whole}) {
    const IndexedSimilarWordSearch index(*dict, walks);
    for (const Row& row : rows) {
      const CharVec query = chars_from_str(row.query);
      EXPECT_EQ(describe(index.similar_words(query, row.distance, 200)), row.expected)
          << "\"" << row.query << "\" at " << int(row.distance);
      expect_same(*dict, index, query, row.distance, 200);
    }
  }
}

TEST(SimilarWordSearch, WidensUntilACandidateIsAccepted) {
  auto dict = testing::fixture_dictionary({{"cat", ""}, {"catalog", ""}, {"cart", ""}});
  const IndexedSimilarWordSearch index(*dict);
  const std::array<std::uint8_t, 3> distances = {2, 3, 4};
  const auto words = [](const std::vector<SimilarWord>& v) { return describe(v); };
  // "cat" and "cart" lie within 2 of "cast": the first distance answers.
  EXPECT_EQ(words(index.search(chars_from_str("cast"), distances, 200, [](const SimilarWord&) { return true; })),
            "cart:1 cat:1 ");
  // Refusing the near words widens to 3, where "catalog" comes within
  // reach; the answer is that distance's whole list.
  auto only_long = [](const SimilarWord& w) { return w.word.size() > 4; };
  EXPECT_EQ(words(index.search(chars_from_str("catl"), distances, 200, only_long)), "cat:1 cart:2 catalog:3 ");
  // Nothing accepted at any distance: no candidates.
  EXPECT_TRUE(index.search(chars_from_str("cast"), distances, 200, [](const SimilarWord&) { return false; }).empty());
}

}  // namespace
}  // namespace corvel
