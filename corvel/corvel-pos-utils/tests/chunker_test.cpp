// The chunker's network, ids, threshold, record reading and cache.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>
#include <nlohmann/json.hpp>
#include <thread>

#include "corvel/pos_utils/cached_np_chunker.h"

namespace corvel {
namespace {

using Words = std::vector<std::string>;
using Tags = std::vector<OptionalUpos>;

NpChunker make(const NpChunker::Vocabulary& vocab, const NpModel& model) {
  auto c = NpChunker::create(vocab, model);
  EXPECT_TRUE(c.ok()) << c.error();
  return std::move(c).value();
}

// A network whose cell gates read word feature 0 (forward into unit 0,
// reverse into unit 1) and tag feature 0 (forward unit 0). With every other
// weight zero each gate is sigmoid(0) = 1/2, so c(t) = c(t-1)/2 + tanh(x)/2
// and h = tanh(c)/2, and the score adds forward unit 0 and reverse unit 1.
NpModel reading_model() {
  NpModel m = NpModel::zeros(4);
  m.forward.cell_gate.input_transform(0, 0) = 1;
  m.forward.cell_gate.input_transform(kNpWordFeatures, 0) = 1;
  m.reverse.cell_gate.input_transform(0, 1) = 1;
  m.linear_out(0) = 1;
  m.linear_out(kNpHidden + 1) = 1;
  m.embedding_words(1, 0) = 0.3f;   // <UNK>
  m.embedding_words(2, 0) = 0.9f;   // the
  m.embedding_words(3, 0) = -0.7f;  // The
  return m;
}
const NpChunker::Vocabulary kVocab = {{"<UNK>", 1}, {"the", 2}, {"The", 3}};

float half_tanh(float c) { return 0.5f * std::tanh(c); }

TEST(NpChunker, EmptySentenceGivesNoFlags) {
  auto c = make(kVocab, reading_model());
  EXPECT_TRUE(c.chunk_sentence({}, {}).empty());
  EXPECT_TRUE(c.scores({}, {}).empty());
}

TEST(NpChunker, OneWordRunsBothDirections) {
  auto c = make(kVocab, reading_model());
  Words w{"the"};
  Tags t{OptionalUpos()};
  const float cell = 0.5f * std::tanh(0.9f);
  EXPECT_NEAR(c.scores(w, t)[0], 2 * half_tanh(cell), 1e-6f);
}

TEST(NpChunker, DirectionsCarryTheirCellStateOppositeWays) {
  auto c = make(kVocab, reading_model());
  Words w{"the", "The"};
  Tags t{OptionalUpos(), OptionalUpos()};
  const float a = std::tanh(0.9f), b = std::tanh(-0.7f);
  auto s = c.scores(w, t);
  // Forward: word 0 alone, then word 1 on top of it; reverse: the other way.
  EXPECT_NEAR(s[0], half_tanh(0.5f * a) + half_tanh(0.25f * b + 0.5f * a), 1e-6f);
  EXPECT_NEAR(s[1], half_tanh(0.25f * a + 0.5f * b) + half_tanh(0.5f * b), 1e-6f);
}

// The fast network (tag products from a table, a polynomial exponential),
// with the kernel this processor takes and with the baseline one, gives the
// reference network's scores up to rounding, on both directions, both kinds
// of input and a tag row of its own.
TEST(NpChunker, FastNetworkAgreesWithTheReference) {
  NpModel m = reading_model();
  m.embedding_upos(9, 0) = -0.8f;  // NOUN
  m.forward.input_gate.hidden_transform(0, 3) = 0.6f;
  m.reverse.output_gate.input_transform(kNpWordFeatures, 1) = -1.5f;
  auto c = make(kVocab, m);
  const std::vector<std::uint32_t> ids{2, 3, 1, 2};
  const Tags t{UPOS::NOUN, OptionalUpos(), UPOS::VERB, UPOS::NOUN};
  const auto reference = c.reference_scores(ids, t);
  for (const auto& fast : {c.fast_scores(ids, t), c.baseline_fast_scores(ids, t)}) {
    ASSERT_EQ(fast.size(), reference.size());
    for (std::size_t i = 0; i < fast.size(); ++i) EXPECT_NEAR(fast[i], reference[i], 1e-6f) << i;
  }
}

TEST(NpChunker, WordsAreLookedUpAsWrittenAndUnknownOnesAreUnk) {
  auto c = make(kVocab, reading_model());
  Tags t{OptionalUpos()};
  auto score = [&](const char* word) { return c.scores(Words{word}, t)[0]; };
  EXPECT_EQ(c.word_id("zebra"), 1u);
  EXPECT_EQ(score("zebra"), score("<UNK>"));
  EXPECT_EQ(score("THE"), score("<UNK>"));
  EXPECT_NE(score("The"), score("the"));
  EXPECT_NEAR(score("zebra"), 2 * half_tanh(0.5f * std::tanh(0.3f)), 1e-6f);
}

TEST(NpChunker, TagIdsAreOneForNoTagAndTagPlusTwo) {
  NpModel m = reading_model();
  m.embedding_upos(1, 0) = 0.4f;   // no tag
  m.embedding_upos(9, 0) = -0.8f;  // NOUN
  auto c = make(kVocab, m);
  Words w{""};  // word id 1 feeds the same 0.3 to both directions
  const float word_only = std::tanh(0.3f);
  auto score = [&](OptionalUpos tag) { return c.scores(w, Tags{tag})[0]; };
  EXPECT_EQ(NpChunker::tag_id(OptionalUpos()), 1u);
  EXPECT_EQ(NpChunker::tag_id(UPOS::NOUN), 9u);
  EXPECT_NEAR(score(OptionalUpos()), half_tanh(0.5f * std::tanh(0.3f + 0.4f)) + half_tanh(0.5f * word_only), 1e-6f);
  EXPECT_NEAR(score(UPOS::NOUN), half_tanh(0.5f * std::tanh(0.3f - 0.8f)) + half_tanh(0.5f * word_only), 1e-6f);
  EXPECT_NEAR(score(UPOS::ADJ), 2 * half_tanh(0.5f * word_only), 1e-6f);  // row 2 is zero
}

TEST(NpChunker, ScoreOfExactlyHalfIsNotANounPhrase) {
  NpModel m = NpModel::zeros(4);
  Words w{"the", "zebra"};
  Tags t{UPOS::DET, UPOS::NOUN};
  m.linear_bias = 0.5f;
  EXPECT_EQ(make(kVocab, m).chunk_sentence(w, t), (std::vector<bool>{false, false}));
  m.linear_bias = std::nextafter(0.5f, 1.0f);
  EXPECT_EQ(make(kVocab, m).chunk_sentence(w, t), (std::vector<bool>{true, true}));
}

TEST(NpChunker, RefusesAVocabularyIdWithoutARow) {
  auto c = NpChunker::create({{"<UNK>", 1}, {"far", 4}}, NpModel::zeros(4));
  ASSERT_FALSE(c.ok());
  EXPECT_NE(c.error().find("\"far\""), std::string::npos) << c.error();
}

// --- Built-in data and its record ---------------------------------------

std::vector<std::byte> builtin_bytes() {
  auto r = builtin_chunker_record();
  return {r.begin(), r.end()};
}

TEST(NpRecord, TruncatedRecordIsRefusedWithAClearError) {
  auto bytes = builtin_bytes();
  for (std::size_t keep : {std::size_t(0), std::size_t(7), bytes.size() / 2, bytes.size() - 1}) {
    auto c = NpChunker::from_data(builtin_chunker_vocabulary(), std::span(bytes.data(), keep));
    ASSERT_FALSE(c.ok()) << keep;
    EXPECT_NE(c.error().find("The chunker's network record could not be read: the data ends early"), std::string::npos)
        << c.error();
  }
}

TEST(NpRecord, NamesAParameterOfTheWrongShape) {
  // One vocabulary entry fewer than the record's word embedding has rows.
  auto vocab = nlohmann::json::parse(builtin_chunker_vocabulary());
  vocab.erase("");
  auto c = NpChunker::from_data(vocab.dump(), builtin_chunker_record());
  ASSERT_FALSE(c.ok());
  EXPECT_NE(c.error().find("embedding_words.weight has the shape"), std::string::npos) << c.error();
}

TEST(NpRecord, RefusesABrokenVocabulary) {
  auto c = NpChunker::from_data(R"({"the": 2, "a": -1})", builtin_chunker_record());
  ASSERT_FALSE(c.ok());
  EXPECT_NE(c.error().find("\"a\""), std::string::npos) << c.error();
  c = NpChunker::from_data(R"({"the": 2)", builtin_chunker_record());
  ASSERT_FALSE(c.ok());
  EXPECT_NE(c.error().find("vocabulary could not be read"), std::string::npos) << c.error();
}

TEST(NpRecord, ItemAsAnArrayOfItsMembersReadsTheSame) {
  auto record = nlohmann::json::from_msgpack(builtin_bytes());
  auto& item = record["item"];
  item = nlohmann::json::array({item["embedding_words"], item["embedding_upos"], item["lstm"], item["linear_out"], nullptr});
  auto packed = nlohmann::json::to_msgpack(record);
  auto as_array = NpChunker::from_data(builtin_chunker_vocabulary(), std::as_bytes(std::span(packed)));
  ASSERT_TRUE(as_array.ok()) << as_array.error();
  Words w{"The", "old", "man", "saw", "a", "dog", "."};
  Tags t{UPOS::DET, UPOS::ADJ, UPOS::NOUN, UPOS::VERB, UPOS::DET, UPOS::NOUN, UPOS::PUNCT};
  EXPECT_EQ(as_array.value().scores(w, t), thread_chunker()->chunker().scores(w, t));
}

// The built-in vocabulary's look-up gives every word the id its JSON text
// gives it (the last one for a repeated word), and 1 to any other word.
TEST(NpVocabulary, EveryBuiltInWordHasItsIdAndOthersAreUnk) {
  const auto json = nlohmann::json::parse(builtin_chunker_vocabulary());
  const NpChunker& c = thread_chunker()->chunker();
  ASSERT_FALSE(json.empty());
  for (const auto& [word, id] : json.items()) ASSERT_EQ(c.word_id(word), id.get<std::uint32_t>()) << word;
  EXPECT_EQ(c.word_id("florbixx"), 1u);
  EXPECT_EQ(c.word_id(""), 1u);
}

// --- Cache ---------------------------------------------------------------

Words sentence(int k) { return {"w" + std::to_string(k)}; }
const Tags kNoun{UPOS::NOUN};

// Document construction packs the key from words held elsewhere: the key
// must be byte for byte the one packed from the same words as strings,
// through empty words, lengths that take more than one group of seven bits
// and words that run into the next.
TEST(ChunkCache, KeysOfWordsHeldElsewhereAreTheKeysOfTheirStrings) {
  const Words cases[] = {{}, {"the", "zebra"}, {"", "a", ""}, {std::string(127, 'x'), std::string(128, 'y')},
                         {std::string(20000, 'z'), "ab"}, {"a", "bc"}, {"ab", "c"}};
  for (const Words& w : cases) {
    const std::vector<std::string_view> views(w.begin(), w.end());
    const Tags t(w.size(), UPOS::NOUN);
    std::string packed;
    pack_chunk_cache_key(views, t, packed);
    EXPECT_EQ(packed, chunk_cache_key(w, t).packed) << w.size() << " words";
  }
  // Words that run into the next never give the same key.
  std::string a, b;
  const std::vector<std::string_view> one{"a", "bc"}, other{"ab", "c"};
  const Tags two(2, UPOS::NOUN);
  pack_chunk_cache_key(one, two, a);
  pack_chunk_cache_key(other, two, b);
  EXPECT_NE(a, b);
}

TEST(ChunkCache, SecondCallIsAnsweredFromTheCacheAndTagsArePartOfTheKey) {
  CachedNpChunker c(make(kVocab, reading_model()));
  Words w{"the", "zebra"};
  Tags t{UPOS::DET, UPOS::NOUN};
  auto first = c.chunk_sentence(w, t);
  EXPECT_TRUE(c.is_cached(chunk_cache_key(w, t)));
  EXPECT_EQ(c.chunk_sentence(w, t), first);
  Tags changed{UPOS::DET, UPOS::VERB};
  EXPECT_FALSE(c.is_cached(chunk_cache_key(w, changed)));
  Words other_case{"The", "zebra"};
  EXPECT_FALSE(c.is_cached(chunk_cache_key(other_case, t)));
}

TEST(ChunkCache, DropsTheLeastRecentlyUsedPastItsSize) {
  CachedNpChunker c(make(kVocab, NpModel::zeros(4)));
  for (int k = 0; k <= int(kChunkCacheCapacity); ++k) c.chunk_sentence(sentence(k), kNoun);
  EXPECT_FALSE(c.is_cached(chunk_cache_key(sentence(0), kNoun)));
  EXPECT_TRUE(c.is_cached(chunk_cache_key(sentence(1), kNoun)));
  EXPECT_TRUE(c.is_cached(chunk_cache_key(sentence(int(kChunkCacheCapacity)), kNoun)));
}

TEST(ChunkCache, ALookupMakesAnEntryTheMostRecent) {
  CachedNpChunker c(make(kVocab, NpModel::zeros(4)));
  for (int k = 0; k < int(kChunkCacheCapacity); ++k) c.chunk_sentence(sentence(k), kNoun);
  c.chunk_sentence(sentence(0), kNoun);  // a hit: 0 is now the most recent
  c.chunk_sentence(sentence(-1), kNoun);
  EXPECT_TRUE(c.is_cached(chunk_cache_key(sentence(0), kNoun)));
  EXPECT_FALSE(c.is_cached(chunk_cache_key(sentence(1), kNoun)));
}

TEST(ThreadChunker, EachThreadHasItsOwnInstanceAndCache) {
  auto mine = thread_chunker();
  EXPECT_EQ(mine.get(), thread_chunker().get());
  Words w{"A", "cache", "of", "its", "own", "."};
  Tags t{UPOS::DET, UPOS::NOUN, UPOS::ADP, UPOS::PRON, UPOS::ADJ, UPOS::PUNCT};
  mine->chunk_sentence(w, t);
  ASSERT_TRUE(mine->is_cached(chunk_cache_key(w, t)));
  std::shared_ptr<CachedNpChunker> theirs;
  bool seen_there = true;
  std::thread th([&] {
    theirs = thread_chunker();
    seen_there = theirs->is_cached(chunk_cache_key(w, t));
  });
  th.join();
  EXPECT_NE(mine.get(), theirs.get());
  EXPECT_FALSE(seen_there);
}

}  // namespace
}  // namespace corvel
