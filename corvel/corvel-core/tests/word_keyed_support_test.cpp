// Word-keyed expression groups, skipping a repetition's matches, and the
// dictionary pieces beside them: Roman-numeral groups, orthography flag
// names and compiled affix replacements.

#include <gtest/gtest.h>

#include "corvel/core/document/document.h"
#include "corvel/core/expr/word_expr_group.h"
#include "corvel/core/spell/orthography.h"
#include "corvel/core/spell/rune/attribute_list.h"
#include "corvel/core/spell/word_trie.h"

namespace corvel {
namespace {

// The cursor and the spans in the expectations count tokens, not characters, so a space or a comma
// takes an index of its own.
std::optional<TokenSpan> run_at(const Expr& e, const Document& doc, std::size_t cursor) {
  return e.run(cursor, doc.tokens(), doc.source());
}

// The phrase splits into twelve tokens, spaces included: the words sit at 0, 2, 4, 6 and 8, the
// comma at 9 and the full stop at 11. Both sequences share the key "that", so which one answers
// depends on what follows the word.
TEST(WordExprGroup, LooksUpTheWordAsWritten) {
  WordExprGroup group;
  group.add_sequence("that", ExprSequence::of_word("that").then_spaces().then_word("which"));
  group.add_sequence("that", ExprSequence::of_word("that"));
  const Document doc = Document::from_phrase("that which THAT That that, .");
  // The first registered sequence that matches wins, in registration order.
  EXPECT_EQ(run_at(group, doc, 0), TokenSpan(0, 3));
  // A comma follows this "that", so the longer sequence fails and the group falls back to the
  // second one, which takes the word alone.
  EXPECT_EQ(run_at(group, doc, 8), TokenSpan(8, 9));
  // Other spellings are other keys.
  EXPECT_EQ(run_at(group, doc, 4), std::nullopt);
  EXPECT_EQ(run_at(group, doc, 6), std::nullopt);
  // Not a word, and past the end.
  EXPECT_EQ(run_at(group, doc, 9), std::nullopt);
  EXPECT_EQ(run_at(group, doc, doc.tokens().size()), std::nullopt);

  // Token 6 gave no match above. Registering a sequence under "That" makes it match, so a group
  // can still be extended after it has been run, and shared sequences are looked up like owned
  // ones.
  auto shared = std::make_shared<const ExprSequence>(ExprSequence::of_word("That"));
  group.add_shared("That", SharedSequence(shared));
  EXPECT_EQ(run_at(group, doc, 6), TokenSpan(6, 7));
}

// The repetition finds two matches here, tokens 0 to 4 ("a a " with its trailing space) and 6 to
// 7. The return value is the number of skips that could not be made: 0 when all were, and 5 - 2 =
// 3 when five were asked for.
TEST(RepeatMatchesSkip, SkipsAsNextWould) {
  const Document doc = Document::from_phrase("a a b a");
  Repeat as(box(ExprSequence::of_word("a").then_maybe_spaces()), 1);
  auto matches = as.iter_matches(doc.tokens(), doc.source());
  EXPECT_EQ(repeat_matches_skip(*matches, 1), 0u);
  // The iterator must stand just behind the skipped match, so the next result is the second match
  // and not the first again.
  EXPECT_EQ(matches->next(), TokenSpan(6, 7));
  auto again = as.iter_matches(doc.tokens(), doc.source());
  EXPECT_EQ(repeat_matches_skip(*again, 5), 3u);
}

// The field consumed is the number of characters the group should take off the front of text.
struct GroupCase {
  const char* text;
  std::size_t consumed;
};

// With i, v and x as one, five and ten, the group reads a single digit from 0 to 9 and stops at
// the first character that cannot continue it. "iiii" stops after three, "vx" after the v, and a
// lone "x" gives nothing because the ten sign counts only after a one.
TEST(RomanNumeralGroup, ConsumesOneDecimalPlace) {
  for (const GroupCase& c : {GroupCase{"iv", 2}, GroupCase{"ix", 2}, GroupCase{"iii", 3}, GroupCase{"viii", 4},
                             GroupCase{"iiii", 3}, GroupCase{"vx", 1}, GroupCase{"", 0}, GroupCase{"x", 0},
                             GroupCase{"ii", 2}, GroupCase{"vi", 2}}) {
    const CharVec chars = chars_from_str(c.text);
    PeekableChars reader(chars);
    roman_numeral_group(reader, 'i', 'v', 'x');
    // What the group read is found by draining the reader: for "iiii" one character is left, so 4
    // - 1 = 3 were consumed.
    std::size_t left = 0;
    while (!reader.at_end()) {
      reader.consume();
      ++left;
    }
    EXPECT_EQ(chars.size() - left, c.consumed) << c.text;
  }
  // The word check rejects what a group leaves unread.
  EXPECT_FALSE(orthography_flags(chars_from_str("iiii")).contains(orth::ROMAN_NUMERALS));
  EXPECT_TRUE(orthography_flags(chars_from_str("viii")).contains(orth::ROMAN_NUMERALS));
}

// The lookup is case-sensitive, and an unknown or empty name gives no flag. The bit values are
// pinned as numbers, so reordering the flags fails here.
TEST(OrthographyFlagFromName, ExactNamesOnly) {
  ASSERT_TRUE(orthography_flag_from_name("ROMAN_NUMERALS"));
  EXPECT_EQ(orthography_flag_from_name("ROMAN_NUMERALS")->bits, 256);
  EXPECT_EQ(orthography_flag_from_name("LOWERCASE")->bits, 1);
  EXPECT_EQ(orthography_flag_from_name("APOSTROPHE")->bits, 128);
  EXPECT_FALSE(orthography_flag_from_name("roman_numerals"));
  EXPECT_FALSE(orthography_flag_from_name(""));
}

// The three strings are the text to remove, the text to add and the condition. The condition
// "[^aeiou]y" accepts "ry" but not "ay", since the negated set excludes the a.
TEST(CompileAffixReplacement, ConditionDecides) {
  auto ok = compile_affix_replacement({"y", "ies", "[^aeiou]y"});
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok.value().remove, chars_from_str("y"));
  EXPECT_EQ(ok.value().add, chars_from_str("ies"));
  EXPECT_TRUE(ok.value().condition.matches(chars_from_str("ry")));
  EXPECT_FALSE(ok.value().condition.matches(chars_from_str("ay")));

  // The index in the message is zero-based and points at the opening bracket, here the second
  // character.
  auto broken = compile_affix_replacement({"y", "ies", "a[^aeiouy"});
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error(), "Unmatched bracket at index: 1");
}

// Order and duplicates are kept as given, so it is the trie that has to cope with both.
std::vector<CharVec> words_of(std::initializer_list<const char*> words) {
  std::vector<CharVec> out;
  for (const char* w : words) out.push_back(chars_from_str(w));
  return out;
}

TEST(WordTrie, StoredPrefixesOfAWord) {
  // Seven words go in, but "cat" is there twice, hence a count of 6. "Cat" is a separate word
  // because case matters.
  const WordTrie trie(words_of({"cat", "car", "a", "cata", "cat", "caf\u00e9", "Cat"}));
  EXPECT_EQ(trie.word_count(), 6u);
  // Lengths come in ascending order and only for stored words: "ca" lies on the path to "cat" but
  // is not reported. A word also counts as its own prefix, as the next check shows.
  EXPECT_EQ(trie.prefix_lengths(chars_from_str("cataract")), (std::vector<std::size_t>{3, 4}));
  EXPECT_EQ(trie.prefix_lengths(chars_from_str("cat")), (std::vector<std::size_t>{3}));
  EXPECT_EQ(trie.prefix_lengths(chars_from_str("a")), (std::vector<std::size_t>{1}));
  EXPECT_TRUE(trie.prefix_lengths(chars_from_str("dog")).empty());
  EXPECT_TRUE(trie.contains(chars_from_str("caf\u00e9")));
  EXPECT_TRUE(trie.contains(chars_from_str("Cat")));
  EXPECT_FALSE(trie.contains(chars_from_str("ca")));
  EXPECT_FALSE(trie.contains(chars_from_str("")));
  // The empty word is found only when it was stored; the trie above does not hold it.
  EXPECT_TRUE(WordTrie(words_of({""})).contains(chars_from_str("")));
  EXPECT_FALSE(WordTrie({}).contains(chars_from_str("a")));
}

TEST(WordTrie, SharedTrieHoldsTheCuratedWords) {
  const auto shared = shared_word_trie();
  // Both calls must hand out the same object, so the trie is not built again for each caller.
  EXPECT_EQ(shared, shared_word_trie());
  EXPECT_TRUE(shared->trie.contains(chars_from_str("house")));
  const std::vector<std::size_t> lengths = shared->trie.prefix_lengths(chars_from_str("houseboat"));
  // "house" has five letters. The length is searched for rather than compared with a full list,
  // since other curated words may be prefixes of "houseboat" too.
  EXPECT_NE(std::find(lengths.begin(), lengths.end(), 5u), lengths.end());
}

}  // namespace
}  // namespace corvel
