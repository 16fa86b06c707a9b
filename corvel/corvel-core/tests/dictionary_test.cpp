/*
 * Checks lookup, prefix scans and fuzzy search on small word lists, and that the curated
 * dictionaries are shared yet stay unchanged when a copy grows. A list is text with a count on its
 * first line, then one word per line with its flags after a slash; build parses it with the
 * embedded annotations. Results come back as char slices, which the helpers turn into std::string
 * for comparing. Words are added only to a test's own dictionary or to a copy, because the curated
 * instance is the same object for each caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "corvel/core/spell/embedded_data.h"
#include "corvel/core/spell/fst_dictionary.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/spell/word_metadata_json.h"

namespace corvel {
namespace {

std::string str(CharSlice c) { return chars_to_string(c); }

// A list that fails to parse marks the test as failed and yields an empty dictionary, so the
// caller's later checks still run.
MutableDictionary build(const std::string& words) {
  auto r = MutableDictionary::from_word_list(words, embedded::annotations);
  EXPECT_TRUE(r) << r.error();
  return r ? std::move(r).value() : MutableDictionary{};
}

DictWordMetadata record(const std::string& json) { return read_word_metadata_json(json).value(); }

// Sorting by bytes lets the scan tests compare contents without fixing the order in which a scan
// returns its words.
std::vector<std::string> sorted(std::vector<CharSlice> words) {
  std::vector<std::string> out;
  for (auto w : words) out.push_back(str(w));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MutableDictionary, CaseAndTypographicVariants) {
  MutableDictionary d = build("3\nParis/N\ndon't/V\nwell-known/J\n");
  EXPECT_EQ(d.word_count(), 3u);
  EXPECT_TRUE(d.has_word_str("paris"));
  EXPECT_TRUE(d.has_word_str("PARIS"));
  EXPECT_TRUE(d.has_exact_word_str("Paris"));
  EXPECT_FALSE(d.has_exact_word_str("paris"));
  EXPECT_EQ(str(*d.stored_spelling(chars_from_str("PARIS"))), "Paris");
  for (const char* dont : {"don't", "don\u2019t", "don\u02BCt", "DON\uFF07T"}) EXPECT_TRUE(d.has_word_str(dont)) << dont;
  // Exact lookup still folds apostrophes and dashes to their ASCII forms, which is how the list
  // spells them; only letter case has to match.
  EXPECT_TRUE(d.has_exact_word_str("don\u2019t"));
  EXPECT_TRUE(d.has_exact_word_str("don\u02BCt"));
  EXPECT_TRUE(d.has_exact_word_str("well\u2013known"));
  ASSERT_NE(d.word_metadata_from_str("PARIS"), nullptr);
  EXPECT_TRUE(d.word_metadata_from_str("Paris")->noun);
  EXPECT_EQ(d.word_metadata_from_str("London"), nullptr);
  EXPECT_EQ(d.word_by_id(WordId{word_hash_str("London")}), std::nullopt);
  // The hash of the lower-case form leads to the capitalised entry.
  EXPECT_EQ(str(*d.word_by_id(WordId{word_hash_str("paris")})), "Paris");
}

TEST(MutableDictionary, Scans) {
  MutableDictionary d = build("4\nnote/N\nnotebook/N\nNotes/N\nbook/N\n");
  // The empty prefix matches all four words.
  EXPECT_EQ(sorted(d.words_starting_with({})).size(), d.word_count());
  // Prefix scans respect case: Notes is left out because N is not n.
  EXPECT_EQ(sorted(d.words_starting_with(chars_from_str("note"))), (std::vector<std::string>{"note", "notebook"}));
  EXPECT_EQ(sorted(d.prefixes_of(chars_from_str("notebooks"))), (std::vector<std::string>{"note", "notebook"}));
  // A word counts as a prefix of itself.
  EXPECT_EQ(sorted(d.prefixes_of(chars_from_str("book"))), (std::vector<std::string>{"book"}));
  auto it = d.words_iter();
  EXPECT_EQ(it->remaining(), 4u);
  // The result is 0 when all the steps could be taken; 4 - 3 leaves one word for next.
  EXPECT_EQ(it->advance_by(3), 0u);
  EXPECT_EQ(it->remaining(), 1u);
  EXPECT_TRUE(it->next());
  EXPECT_FALSE(it->next());
}

TEST(MutableDictionary, SimilarWords) {
  MutableDictionary d = build("7\na/N\nab/N\nabc/N\nabcd/N\nCat/N\nbat/N\ncart/N\n");
  // A one-char query at distance 2 looks at words of 1 to 3 chars only.
  std::vector<std::string> near_a;
  for (const auto& s : d.similar_words_str("a", 2, 10)) near_a.push_back(str(s.word));
  // Distances are 0 for a, 1 for ab and 2 for the other three. Within distance 2 the capital C
  // sorts before a and b. The words abcd and cart are 3 edits away.
  EXPECT_EQ(near_a, (std::vector<std::string>{"a", "ab", "Cat", "abc", "bat"}));
  EXPECT_TRUE(d.similar_words_str("cat", 2, 0).empty());
  // Distance 0: the folded query or its lower-case form only.
  auto exact = d.similar_words_str("CAT", 0, 10);
  // Neither CAT nor cat is stored, only Cat, so nothing is at distance 0. BAT below succeeds
  // because its lower-case form bat is stored.
  EXPECT_TRUE(exact.empty());
  auto cat = d.similar_words_str("cat", 1, 10);
  // Cat and bat each replace one letter and cart inserts one. The assertion also guards the
  // indexing below.
  ASSERT_EQ(cat.size(), 3u);
  // Equal distances in char order; Cat is one edit away from cat by case.
  EXPECT_EQ(str(cat[0].word), "Cat");
  EXPECT_EQ(str(cat[1].word), "bat");
  EXPECT_EQ(cat[0].distance, 1);
  EXPECT_TRUE(cat[0].metadata->noun);
  auto upper = d.similar_words_str("BAT", 0, 10);
  ASSERT_EQ(upper.size(), 1u);
  EXPECT_EQ(str(upper[0].word), "bat");
  // The same answer on every call.
  for (int i = 0; i < 3; ++i) {
    auto again = d.similar_words_str("cat", 1, 10);
    for (std::size_t j = 0; j < cat.size(); ++j) EXPECT_EQ(str(again[j].word), str(cat[j].word));
  }
}

TEST(MutableDictionary, LongWords) {
  const std::string long_word(70, 'q');
  MutableDictionary d = build("1\n" + long_word + "/N\n");
  EXPECT_TRUE(d.has_exact_word_str(long_word));
  // The query is 69 q and a z against 70 q, so one replacement at the end suffices.
  auto near = d.similar_words_str(long_word.substr(1) + "z", 2, 5);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0].distance, 1);
  d.add_word(std::string(300, 'q'), {});
  EXPECT_TRUE(d.has_word_str(std::string(300, 'q')));
  // Fuzzy search gives nothing for a query this long, although the identical word is stored and
  // plain lookup finds it.
  EXPECT_TRUE(d.similar_words_str(std::string(300, 'q'), 2, 5).empty());
}

TEST(MutableDictionary, AddWordKeepsEachSpelling) {
  MutableDictionary d = build("1\nParis/NO\n");
  // Another letter case is a spelling of its own, with only its own record.
  d.add_word("paris", record(R"({"common": true, "noun": {"is_singular": true}})"));
  EXPECT_EQ(d.word_count(), 2u);
  EXPECT_TRUE(d.has_exact_word_str("Paris"));
  EXPECT_TRUE(d.has_exact_word_str("paris"));
  // A spelling that matches exactly is preferred; only a query matching neither, such as PARIS,
  // has to choose between them.
  EXPECT_EQ(str(*d.stored_spelling(chars_from_str("Paris"))), "Paris");
  EXPECT_EQ(str(*d.stored_spelling(chars_from_str("PARIS"))), "paris");  // the one without capitals
  const DictWordMetadata* lower = d.word_metadata_from_str("paris");
  ASSERT_NE(lower, nullptr);
  EXPECT_TRUE(lower->common);
  // Unset rather than false: the proper-noun mark of the listed Paris must not leak into the new
  // spelling.
  EXPECT_EQ(lower->noun->is_proper, std::nullopt);
  EXPECT_EQ(d.word_metadata_from_str("Paris")->noun->is_proper, true);

  // The same spelling again merges with what is known of it.
  d.add_word("Paris", record(R"({"common": true, "noun": {"is_singular": true}})"));
  EXPECT_EQ(d.word_count(), 2u);
  const DictWordMetadata* m = d.word_metadata_from_str("Paris");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->common);
  EXPECT_EQ(m->noun->is_singular, true);
  EXPECT_EQ(m->noun->is_proper, true);  // kept from the listed word
  EXPECT_EQ(m->orth_info, orth::TITLECASE);

  // The stored spelling keeps the typographic apostrophe; the folded query
  // never equals it exactly.
  d.add_word("can\u2019t", {});
  EXPECT_TRUE(d.has_word_str("can't"));
  EXPECT_FALSE(d.has_exact_word_str("can't"));
  EXPECT_FALSE(d.has_exact_word_str("can\u2019t"));
}

TEST(MutableDictionary, LoadErrors) {
  EXPECT_EQ(MutableDictionary::from_word_list("x\ncat", embedded::annotations).error(),
            "The provided file's item count was malformed.");
  // An empty object is valid JSON, yet as annotations it is reported with the malformed JSON
  // message.
  auto bad = MutableDictionary::from_word_list("1\ncat", "{}");
  ASSERT_FALSE(bad);
  // rfind with position 0 tests for a prefix, which leaves the column number open.
  EXPECT_EQ(bad.error().rfind("Received malformed JSON at line 1, column ", 0), 0u) << bad.error();
}

TEST(SharedCurated, OneInstanceForAllThreads) {
  std::vector<const MutableDictionary*> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own element of a vector sized beforehand, so no lock is needed.
  // The index is captured by value because the loop goes on changing it.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = MutableDictionary::shared_curated().get(); });
  // Joining first makes all the writes visible to the comparison below.
  for (auto& t : threads) t.join();
  for (auto* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(MutableDictionary::shared_curated().get(), seen[0]);

  auto curated = MutableDictionary::shared_curated();
  EXPECT_TRUE(curated->has_word_str("twentieth"));
  EXPECT_TRUE(curated->has_exact_word_str("unhappiness"));
  // The copy must own its words: additions to it may not show up in the shared instance.
  MutableDictionary copy = *curated;
  const std::size_t before = curated->word_count();
  copy.add_word("tessarelese", {});
  copy.add_word("Walk", record(R"({"swear": true})"));
  EXPECT_TRUE(copy.has_word_str("tessarelese"));
  EXPECT_FALSE(curated->has_word_str("tessarelese"));
  EXPECT_EQ(curated->word_count(), before);
  EXPECT_EQ(str(*curated->stored_spelling(chars_from_str("walk"))), "walk");
  EXPECT_FALSE(curated->word_metadata_from_str("walk")->swear);
  EXPECT_TRUE(copy.word_metadata_from_str("walk")->verb);  // Walk is a spelling of its own
  EXPECT_EQ(copy.word_metadata_from_str("Walk")->swear, true);
}

TEST(FstDictionary, SharedAndSorted) {
  auto fst = FstDictionary::shared_curated();
  EXPECT_EQ(fst.get(), FstDictionary::shared_curated().get());
  EXPECT_EQ(fst->word_count(), MutableDictionary::shared_curated()->word_count());
  EXPECT_EQ(fst->words().size(), fst->word_count());
  for (std::size_t i = 1; i < fst->words().size(); ++i) {
    CharSlice a = fst->words()[i - 1].spelling, b = fst->words()[i].spelling;
    // The comparison is strict, so this proves that no spelling occurs twice as well as that the
    // table is sorted.
    EXPECT_TRUE(std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end()));
  }
  EXPECT_EQ(fst->position_of(str(fst->words()[0].spelling)), 0u);
  EXPECT_EQ(fst->position_of("notaword"), std::nullopt);

  MutableDictionary copy = *MutableDictionary::shared_curated();
  copy.add_word("tessarelese", {});
  EXPECT_FALSE(fst->has_word_str("tessarelese"));
  EXPECT_TRUE(fst->word_map()->has_word_str("walk"));
}

TEST(FstDictionary, FirstOfEqualSpellingsWins) {
  DictWordMetadata noun = record(R"({"noun": {}})"), verb = record(R"({"verb": {}})");
  FstDictionary d({{InlineChars::from_str("walk"), noun},
                   {InlineChars::from_str("Walk"), verb},
                   {InlineChars::from_str("walk"), verb},
                   {InlineChars::from_str("\u00e9t\u00e9"), verb},
                   {InlineChars::from_str("abc"), verb}});
  ASSERT_EQ(d.words().size(), 4u);
  EXPECT_EQ(d.position_of("Walk"), 0u);
  EXPECT_EQ(d.position_of("abc"), 1u);
  EXPECT_EQ(d.position_of("walk"), 2u);
  EXPECT_EQ(d.position_of("\u00e9t\u00e9"), 3u);
  // The noun record came with the first walk; the later verb record is dropped, not merged as
  // add_word would do.
  EXPECT_EQ(*d.words()[2].metadata, noun);
  // Walk and walk share an identity but are two spellings of the table.
  EXPECT_EQ(d.word_count(), 4u);
  // Each spelling returns its own record, even though the two differ only in case.
  EXPECT_EQ(*d.word_metadata_from_str("walk"), noun);
  EXPECT_EQ(*d.word_metadata_from_str("Walk"), verb);
}

}  // namespace
}  // namespace corvel
