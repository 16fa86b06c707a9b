// The built-in network against the scores the training script computed, and
// its agreement with the noun-phrase labels on held-out sentences.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "corvel/brill/brill_tagger.h"
#include "corvel/pos_utils/cached_np_chunker.h"
#include "heldout_corpus.h"

namespace corvel {
namespace {

TEST(Parity, ForwardPassMatchesTheTrainingScores) {
  std::ifstream in(CORVEL_PARITY_JSON);
  ASSERT_TRUE(in) << CORVEL_PARITY_JSON;
  const auto sentences = nlohmann::json::parse(in);
  // Keeps an empty or cut-down file from passing with little or nothing compared.
  ASSERT_GE(sentences.size(), 50u);
  auto chunker = thread_chunker();
  std::size_t words = 0;
  float worst = 0;
  for (const auto& s : sentences) {
    std::vector<std::string> w = s["words"];
    std::vector<OptionalUpos> tags;
    // Null means a word without a tag; any other entry must be a name upos_from_name knows, as its
    // result is dereferenced directly.
    for (const auto& t : s["tags"]) tags.push_back(t.is_null() ? OptionalUpos() : *upos_from_name(t.get<std::string>()));
    auto scores = chunker->chunker().scores(w, tags);
    auto flags = chunker->chunk_sentence(w, tags);
    ASSERT_EQ(scores.size(), w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
      const float want = s["scores"][i];
      worst = std::max(worst, std::abs(scores[i] - want));
      EXPECT_NEAR(scores[i], want, 1e-4f) << "word " << i << " \"" << w[i] << "\"";
      // Checked apart from the score: 0.50003 against 0.49998 is within the tolerance but falls on
      // the other side of the one-half threshold.
      EXPECT_EQ(flags[i], s["flags"][i].get<bool>()) << "word " << i << " \"" << w[i] << "\"";
    }
    words += w.size();
  }
  std::printf("parity over %zu sentences, %zu words: largest score difference %.3g\n", sentences.size(), words,
              double(worst));
}

TEST(HeldOutAgreement, NetworkAgreesWithTheNounPhraseLabels) {
  const auto sentences = testing::read_heldout(CORVEL_HELDOUT_TSV);
  auto tagger = shared_tagger();
  auto chunker = thread_chunker();
  std::size_t words = 0, agree = 0;
  for (const auto& s : sentences) {
    // As a document is built: the chunker sees the tagger's tags, not the gold ones.
    auto flags = chunker->chunk_sentence(s.words, tagger->tag_sentence(s.words));
    // The comparison is evaluated before the addition, so each matching word adds one.
    for (std::size_t i = 0; i < flags.size(); ++i) agree += flags[i] == s.np[i];
    words += flags.size();
  }
  // Pooled over words, not averaged over sentences: 9 of 10 and 1 of 2 give 10 of 12, or 83.3 %,
  // not 70 %. With no words this is 0/0, a NaN, which fails the check below.
  const double pct = 100.0 * double(agree) / double(words);
  std::printf("held-out noun-phrase agreement over %zu sentences, %zu words: %.2f %%\n", sentences.size(), words, pct);
  EXPECT_GE(pct, 95.0);
}

}  // namespace
}  // namespace corvel
