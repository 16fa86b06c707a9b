#include "hebrew/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel::hebrew {
namespace {

struct WordsCase {
  const char* name;
  std::string text;
  std::vector<CharSpan> runs;
  std::vector<HebrewWord> words;
};

// Cases print by name, not as raw bytes.
void PrintTo(const WordsCase& c, std::ostream* out) { *out << c.name; }

class WordsTable : public ::testing::TestWithParam<WordsCase> {};

TEST_P(WordsTable, RunsAndCheckedWords) {
  const WordsCase& c = GetParam();
  const std::u32string chars = collect_chars(c.text);
  EXPECT_EQ(split_words(chars), c.runs);
  EXPECT_EQ(hebrew_words(chars), c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordsTable,
    ::testing::Values(
        // The maqaf ends a word; a hyphen-minus keeps one run, which is then
        // not checked at all.
        WordsCase{"maqaf_splits", "בית־ספר", {{0, 3}, {4, 7}}, {{0, 3, "בית"}, {4, 7, "ספר"}}},
        WordsCase{"hyphen_keeps_one_unchecked_run", "בית-ספר", {{0, 7}}, {}},
        WordsCase{"acronym_with_gershayim", "צה״ל", {{0, 4}}, {}},
        WordsCase{"acronym_with_straight_quote", "צה\"ל", {{0, 4}}, {}},
        WordsCase{"prefix_hyphen_digit", "ב-5", {{0, 3}}, {}},
        WordsCase{"letter_and_digit", "ב5", {{0, 2}}, {}},
        WordsCase{"hebrew_and_latin", "שלוםabc", {{0, 7}}, {}},
        WordsCase{"one_letter_word", "ו", {{0, 1}}, {}},
        WordsCase{"two_letter_word", "לא", {{0, 2}}, {{0, 2, "לא"}}},
        // Vowel points and the shin dot stay inside the word and its text.
        WordsCase{"pointed_word", "שָׁלוֹם", {{0, 7}}, {{0, 7, "שָׁלוֹם"}}},
        // A character above U+FFFF counts once.
        WordsCase{"astral_before_word", "\U0001F600 שלום", {{2, 6}}, {{2, 6, "שלום"}}},
        WordsCase{"spaces_only", "   ", {}, {}},
        WordsCase{"empty", "", {}, {}},
        // Sof pasuq and paseq end words; Latin letters beyond ASCII are no
        // word characters.
        WordsCase{"sof_pasuq_and_paseq", "אבג׃דהו׀זח", {{0, 3}, {4, 7}, {8, 10}},
                  {{0, 3, "אבג"}, {4, 7, "דהו"}, {8, 10, "זח"}}},
        WordsCase{"latin_beyond_ascii", "éשלום", {{1, 5}}, {{1, 5, "שלום"}}},
        WordsCase{"presentation_form", "שלום\uFB2Aאב", {{0, 4}, {5, 7}}, {{0, 4, "שלום"}, {5, 7, "אב"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LetterPositions, SkipPointsAndKeepIndices) {
  const std::u32string word = collect_chars("שָׁלוֹם");
  const std::vector<LetterAt> expected = {{0, U'ש'}, {3, U'ל'}, {4, U'ו'}, {6, U'ם'}};
  EXPECT_EQ(letter_positions(word), expected);
}

struct NumberWordCase {
  const char* name;
  std::string text;
  bool number;
};

// Cases print by name, not as raw bytes.
void PrintTo(const NumberWordCase& c, std::ostream* out) { *out << c.name; }

class NumberWords : public ::testing::TestWithParam<NumberWordCase> {};

TEST_P(NumberWords, ComparedExactly) { EXPECT_EQ(is_number_word(GetParam().text), GetParam().number); }

INSTANTIATE_TEST_SUITE_P(Cases, NumberWords,
                         ::testing::Values(NumberWordCase{"table_cell", "שלושת", true},
                                           NumberWordCase{"further_word_shnayim", "שנים", true},
                                           NumberWordCase{"further_word_shtayim", "שתים", true},
                                           NumberWordCase{"hundreds", "מאתיים", true},
                                           NumberWordCase{"with_prefix", "ושלושה", false},
                                           NumberWordCase{"with_points", "שְׁלוֹשָׁה", false},
                                           NumberWordCase{"noun", "ספרים", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CollectChars, DamagedBytesCountOnceEach) {
  // A lone continuation byte and a truncated sequence each become one
  // replacement character, so positions stay defined.
  EXPECT_EQ(collect_chars("\x80" "א" "\xD7"), (std::u32string{U'\uFFFD', U'א', U'\uFFFD'}));
  EXPECT_EQ(to_utf8(collect_chars("שלום \U0001F600")), "שלום \U0001F600");
}

TEST(Alphanumeric, LettersAndDigitsOfEveryScript) {
  for (char32_t c : {U'a', U'Z', U'5', U'א', U'ب', U'٣', U'中', U'Ж'}) EXPECT_TRUE(is_alphanumeric(c)) << int(c);
  for (char32_t c : {U' ', U'.', U'\u05BE', U'\u0591', U'!', U'\U0001F600'}) EXPECT_FALSE(is_alphanumeric(c)) << int(c);
}

}  // namespace
}  // namespace tessarel::hebrew
