// Tagging accuracy on sentences the model was not trained on.
#include <gtest/gtest.h>

#include <cstdio>

#include "corvel/brill/brill_tagger.h"
#include "heldout_corpus.h"

namespace corvel {
namespace {

TEST(HeldOutAccuracy, PatchesImproveTheLexiconByAtLeastAPoint) {
  const auto sentences = testing::read_heldout(CORVEL_HELDOUT_TSV);
  auto tagger = shared_tagger();
  std::size_t words = 0, lexicon_right = 0, patched_right = 0;
  for (const auto& s : sentences) {
    auto lexicon = tagger->base.tag_words(s.words);
    auto patched = tagger->tag_sentence(s.words);
    for (std::size_t i = 0; i < s.words.size(); ++i) {
      lexicon_right += lexicon[i].is(s.gold[i]);
      patched_right += patched[i].is(s.gold[i]);
    }
    words += s.words.size();
  }
  const double lexicon_pct = 100.0 * double(lexicon_right) / double(words);
  const double patched_pct = 100.0 * double(patched_right) / double(words);
  std::printf("held-out tagging accuracy over %zu sentences, %zu words: lexicon only %.2f %%, with %zu patches %.2f %%\n",
              sentences.size(), words, lexicon_pct, tagger->patches.size(), patched_pct);
  EXPECT_GE(patched_pct, 96.4);
  EXPECT_GE(patched_pct - lexicon_pct, 1.0);
}

}  // namespace
}  // namespace corvel

namespace corvel {
namespace {

// The tagger visits only the positions holding a patch's `from` tag (a bit
// set per tag for sentences of up to 64 words). It must tag exactly as the
// plain definition does, every patch tried at every position, on real
// sentences and on runs of them joined past 64 words.
TEST(HeldOutAccuracy, TaggingVisitsOnlyTaggedPositionsAndAgreesWithEveryPatchEverywhere) {
  const auto sentences = testing::read_heldout(CORVEL_HELDOUT_TSV);
  ASSERT_FALSE(sentences.empty());
  auto tagger = shared_tagger();
  auto plain = [&](const std::vector<std::string>& words) {
    std::vector<OptionalUpos> tags = tagger->base.tag_words(words);
    for (const Patch& patch : tagger->patches) apply_patch(patch, words, tags);
    return tags;
  };
  std::vector<std::string> joined;
  std::size_t long_runs = 0;
  for (const auto& s : sentences) {
    ASSERT_EQ(tagger->tag_sentence(s.words), plain(s.words));
    joined.insert(joined.end(), s.words.begin(), s.words.end());
    if (joined.size() > 64) {
      ASSERT_EQ(tagger->tag_sentence(joined), plain(joined));
      ++long_runs;
      joined.clear();
    }
  }
  EXPECT_GT(long_runs, 0u);
}

}  // namespace
}  // namespace corvel
