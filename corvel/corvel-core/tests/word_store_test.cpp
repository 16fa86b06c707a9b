/*
 * Checks that the compact WordStore gives the same answers as the WordTable it is made from, and
 * that it can be extended and copied afterwards. Lookups take a hash and, for an exact match, the
 * spelling too, because spellings that differ only in case share a hash. The tests compare
 * metadata by pointer as well as by value, since sharing equal records and keeping earlier
 * pointers valid are both part of what is promised.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvel/core/spell/embedded_data.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/core/spell/rune/attribute_list.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/spell/word_store.h"
#include "corvel/core/spell/word_metadata_json.h"

namespace corvel {
namespace {

// Takes the value without checking for an error, so the JSON passed in must be valid.
DictWordMetadata record(const std::string& json) { return read_word_metadata_json(json).value(); }

// A missing entry becomes the text "(none)", so a failed lookup shows up as a readable mismatch
// rather than a null dereference.
std::string spelled(const WordStore::Entry* e) { return e == nullptr ? "(none)" : chars_to_string(e->spelling()); }

// The compact table answers every look-up of the table it was made from:
// the whole curated word list, entry by entry, in the same order.
TEST(WordStore, AnswersLikeTheBuildTable) {
  auto entries = read_word_list(embedded::curated_words);
  auto attributes = AttributeList::parse(embedded::annotations);
  ASSERT_TRUE(entries && attributes);
  WordTable table;
  // The entries are moved into the expansion and must not be used afterwards; from here on the
  // table is the reference.
  attributes.value().expand_entries(std::move(entries).value(), table);
  const WordStore store = WordStore::from_table(table);
  // This must stop the test on a mismatch, because the loop below walks the table and indexes the
  // store in step with it.
  ASSERT_EQ(store.size(), table.size());
  std::size_t i = 0;
  for (const WordEntry& entry : table.entries()) {
    const CharSlice spelling = entry.spelling.content();
    const std::uint64_t id = word_hash(spelling);
    const WordStore::Entry& kept = store.entries()[i++];
    ASSERT_EQ(chars_to_string(kept.spelling()), chars_to_string(spelling));
    ASSERT_EQ(*kept.metadata, entry.metadata) << chars_to_string(spelling);
    // Compares addresses: the lookup must return this very entry, not just an equal one.
    ASSERT_EQ(store.find_exact(id, spelling), &kept);
    ASSERT_EQ(spelled(store.preferred(id)), chars_to_string(table.preferred(id)->spelling.content()));
  }
}

// "Polish" and "polish" share a hash but carry different records. Looking up "POLISH" by hash
// alone gives "polish", adding the wanted spelling picks "Polish", and an exact search for
// "POLISH" finds nothing.
TEST(WordStore, SharedRecordsAndLookups) {
  WordTable table;
  const DictWordMetadata noun = record(R"({"noun": {}})"), verb = record(R"({"verb": {}})");
  for (const char* w : {"Polish", "polish", "cat", "dog"}) {
    table.put(word_hash(chars_from_str(w)), WordEntry{std::string(w) == "polish" ? verb : noun, InlineChars::from_str(w)});
  }
  const WordStore store = WordStore::from_table(table);
  const CharVec cat = chars_from_str("cat"), dog = chars_from_str("dog"), polish = chars_from_str("POLISH");
  // Equal records are one record.
  EXPECT_EQ(store.find_exact(word_hash(cat), cat)->metadata, store.find_exact(word_hash(dog), dog)->metadata);
  EXPECT_EQ(spelled(store.preferred(word_hash(polish))), "polish");
  EXPECT_EQ(spelled(store.best(word_hash(polish), chars_from_str("Polish"))), "Polish");
  EXPECT_EQ(store.find_exact(word_hash(polish), polish), nullptr);
  EXPECT_FALSE(store.has_id(word_hash(chars_from_str("bird"))));
}

// A copy shares the original's spellings and records; what either adds or
// changes afterwards is its own, and what was handed out stays valid.
TEST(WordStore, CopiesAreIndependent) {
  WordStore original;
  const DictWordMetadata noun = record(R"({"noun": {}})"), verb = record(R"({"verb": {}})");
  std::vector<std::string> words;
  for (int i = 0; i < 5000; ++i) words.push_back("w" + std::to_string(i));
  for (const std::string& w : words) original.put(word_hash(chars_from_str(w)), chars_from_str(w), noun);
  const CharVec w7 = chars_from_str("w7");
  // Kept across the copy and all later additions, to show that a pointer handed out earlier still
  // refers to the same noun record.
  const DictWordMetadata* before = original.find_exact(word_hash(w7), w7)->metadata;

  WordStore copy = original;
  // Putting a spelling that is already there replaces its record without adding an entry, so the
  // copy ends with 5000 + 40000 = 45000 entries.
  copy.put(word_hash(w7), w7, verb);
  for (int i = 0; i < 40000; ++i) {
    const CharVec c = chars_from_str("copy" + std::to_string(i));
    copy.put(word_hash(c), c, verb);
  }
  const CharVec more = chars_from_str("more");
  // Added after the copy was made, so only the original has it: 5001 entries there, and no match
  // in the copy.
  original.put(word_hash(more), more, verb);

  EXPECT_EQ(original.size(), 5001u);
  EXPECT_EQ(copy.size(), 45000u);
  EXPECT_EQ(*original.find_exact(word_hash(w7), w7)->metadata, noun);
  EXPECT_EQ(original.find_exact(word_hash(w7), w7)->metadata, before);
  EXPECT_EQ(*before, noun);
  EXPECT_EQ(*copy.find_exact(word_hash(w7), w7)->metadata, verb);
  EXPECT_EQ(copy.find_exact(word_hash(more), more), nullptr);
  for (const std::string& w : words) {
    const CharVec c = chars_from_str(w);
    ASSERT_EQ(spelled(copy.find_exact(word_hash(c), c)), w);
    ASSERT_EQ(spelled(original.find_exact(word_hash(c), c)), w);
  }
  const CharVec last = chars_from_str("copy39999");
  EXPECT_EQ(spelled(copy.find_exact(word_hash(last), last)), "copy39999");
  // Dropping the original leaves the copy's shared spellings readable.
  original = WordStore();
  EXPECT_EQ(spelled(copy.find_exact(word_hash(w7), w7)), "w7");
}

}  // namespace
}  // namespace corvel
