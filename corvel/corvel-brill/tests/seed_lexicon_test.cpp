// The training's lexicon: the corpus's most frequent tags, seeded from an
// external word lexicon for rare, split and unseen words.
#include "seed_lexicon.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace corvel::training {
namespace {

TagCounts counts_of(std::initializer_list<std::pair<UPOS, std::uint32_t>> tags) {
  TagCounts n{};
  for (auto [tag, k] : tags) n[std::size_t(tag)] = k;
  return n;
}

TEST(SeedLexicon, TakesTheExternalTagOnlyForRareSplitOrUnseenWordsTheCorpusAgreesWith) {
  struct Case {
    const char* word;
    TagCounts corpus;  // all zero: the corpus lacks the word
    std::optional<UPOS> external;
    UPOS expected;
  };
  using enum UPOS;
  const std::vector<Case> cases = {
      // rare (seen fewer than 3 times): the external tag when the corpus gives it too
      {"spry", counts_of({{ADJ, 1}, {NOUN, 1}}), NOUN, NOUN},
      {"quell", counts_of({{VERB, 2}}), NOUN, VERB},
      // split (most frequent tag under half): likewise
      {"lead", counts_of({{VERB, 4}, {NOUN, 3}, {ADJ, 3}}), NOUN, NOUN},
      {"round", counts_of({{VERB, 4}, {NOUN, 3}, {ADJ, 3}}), ADP, VERB},
      // exactly half is not split; a clear majority keeps the corpus's tag
      {"light", counts_of({{VERB, 5}, {ADJ, 3}, {NOUN, 2}}), NOUN, VERB},
      {"leaves", counts_of({{VERB, 8}, {NOUN, 2}}), NOUN, VERB},
      // no external tag: the corpus's, ties to the lower tag
      {"bank", counts_of({{VERB, 1}, {NOUN, 1}}), std::nullopt, NOUN},
      // unseen in the corpus: the external tag
      {"shimmer", {}, VERB, VERB},
  };
  std::unordered_map<std::string, TagCounts> counts;
  std::unordered_map<std::string, UPOS> external;
  for (const auto& c : cases) {
    bool seen = false;
    for (auto k : c.corpus) seen |= k > 0;
    if (seen) counts[c.word] = c.corpus;
    if (c.external) external[c.word] = *c.external;
  }
  const SeededLexicon lexicon = seed_lexicon(counts, external, 3, 0.5);
  EXPECT_EQ(lexicon.mapping.size(), cases.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    ASSERT_TRUE(lexicon.mapping.contains(c.word));
    EXPECT_EQ(lexicon.mapping.at(c.word), c.expected);
  }

  // The changes against the corpus's own choice, most frequent first.
  ASSERT_EQ(lexicon.changes.size(), 3u);
  EXPECT_EQ(lexicon.changes[0].word, "lead");
  EXPECT_EQ(lexicon.changes[0].corpus_count, 10u);
  EXPECT_EQ(lexicon.changes[0].corpus_tag, VERB);
  EXPECT_EQ(lexicon.changes[1].word, "spry");
  EXPECT_EQ(lexicon.changes[1].corpus_tag, ADJ);
  EXPECT_EQ(lexicon.changes[2].word, "shimmer");
  EXPECT_EQ(lexicon.changes[2].corpus_count, 0u);
  EXPECT_FALSE(lexicon.changes[2].corpus_tag.has_value());
  EXPECT_EQ(lexicon.changes[2].tag, VERB);
}

TEST(SeedLexicon, ExternalFormsThatLowerCaseAlikeTakeTheLowerCaseOnesTag) {
  using enum UPOS;
  const auto lexicon = lower_case_lexicon({{"US", PRON},
                                           {"Us", PROPN},
                                           {"us", PRON},
                                           {"Eric", PROPN},
                                           {"ERIC", NOUN},
                                           {"may", AUX},
                                           {"May", PROPN},
                                           {"ΣΟΦΟΣ", NOUN}});
  EXPECT_EQ(lexicon.size(), 4u);
  EXPECT_EQ(lexicon.at("us"), PRON);
  EXPECT_EQ(lexicon.at("eric"), PROPN);  // no lower-case form: the first
  EXPECT_EQ(lexicon.at("may"), AUX);
  // The tagger's own lower-casing: a final capital sigma becomes final sigma.
  EXPECT_TRUE(lexicon.contains("\u03c3\u03bf\u03c6\u03bf\u03c2"));
}

}  // namespace
}  // namespace corvel::training
