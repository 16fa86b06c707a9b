#include "hebrew/spelling.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessarel::hebrew {
namespace {

constexpr const char* kVersion = "@(#) International Ispell Version 3.2.06 (but really Hunspell 1.7.1)\n";

SpellVerdict ok() { return SpellVerdict::ok(); }
SpellVerdict wrong(std::vector<std::string> suggestions = {}) { return SpellVerdict::wrong(std::move(suggestions)); }

// ------------------------------------------------------------ second spelling

struct VavCase {
  const char* name;
  std::string word;
  std::optional<std::string> variant;
};

// Cases print by name, not as raw bytes.
void PrintTo(const VavCase& c, std::ostream* out) { *out << c.name; }

class VavVariant : public ::testing::TestWithParam<VavCase> {};

TEST_P(VavVariant, SecondSpelling) { EXPECT_EQ(vav_variant(GetParam().word), GetParam().variant); }

INSTANTIATE_TEST_SUITE_P(
    Words, VavVariant,
    ::testing::Values(VavCase{"two_vavs_become_bet", "תקווה", "תקבה"},
                      VavCase{"every_pair_replaced", "ווווי", "בבי"},
                      // Left to right without overlap: the third vav stays.
                      VavCase{"three_vavs_bet_then_vav", "צוווי", "צבוי"},
                      VavCase{"one_vav_has_none", "שלום", std::nullopt},
                      VavCase{"vavs_apart_have_none", "ויו", std::nullopt},
                      VavCase{"pointed_vavs_apart_have_none", "מִוּוּ", std::nullopt},
                      VavCase{"empty_has_none", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ reading answers

struct VerdictCase {
  const char* name;
  std::string output;
  std::size_t count;
  std::vector<SpellVerdict> verdicts;
};

// Cases print by name, not as raw bytes.
void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

class ReadVerdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(ReadVerdicts, OneVerdictPerWord) {
  EXPECT_EQ(read_verdicts(GetParam().output, GetParam().count), GetParam().verdicts);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReadVerdicts,
    ::testing::Values(
        // Hunspell's own answer to "^שלום" and "^שלומ" (copied from a run).
        VerdictCase{"real_answer", std::string(kVersion) + "*\n\n& שלומ 15 1: שלום, שלמו, לשמו\n\n", 2,
                    {ok(), wrong({"שלום", "שלמו", "לשמו"})}},
        VerdictCase{"fewer_blocks_than_words", std::string(kVersion) + "& שלומ 1 1: שלום\n\n", 3,
                    {wrong({"שלום"}), ok(), ok()}},
        VerdictCase{"only_the_version_line", kVersion, 2, {ok(), ok()}},
        VerdictCase{"nothing_at_all", "", 2, {ok(), ok()}},
        VerdictCase{"more_blocks_than_words", "#\n\n#\n\n& x 1 0: y\n\n", 2, {wrong(), wrong()}},
        VerdictCase{"no_words_sent", "*\n\n", 0, {}},
        // An empty piece between two commas, and spaces around the pieces.
        VerdictCase{"empty_piece_dropped", "& מלה 3 1: אחת,, שתיים \n\n", 1, {wrong({"אחת", "שתיים"})}},
        VerdictCase{"ampersand_without_colon", "& מלה 3 1\n\n", 1, {wrong()}},
        VerdictCase{"hash_has_no_suggestions", "# מלה 1\n\n", 1, {wrong()}},
        VerdictCase{"star_then_ampersand_is_wrong", "*\n& מלה 1 1: מילה\n\n", 1, {wrong({"מילה"})}},
        VerdictCase{"ampersand_then_star_is_right", "& מלה 1 1: מילה\n*\n\n", 1, {ok()}},
        VerdictCase{"plus_and_minus_are_right", "+ ROOT\n\n- compound\n\n", 2, {ok(), ok()}},
        VerdictCase{"carriage_returns_dropped", "& מלה 1 1: מילה\r\n\r\n*\r\n\r\n", 2, {wrong({"מילה"}), ok()}},
        // A block without a verdict line is a correct word.
        VerdictCase{"empty_block_is_correct", "\n#\n\n", 2, {ok(), wrong()}},
        // A line beginning with a space or another character has no effect.
        VerdictCase{"leading_space_ignored", " & מלה 1 1: מילה\n?\n\n", 1, {ok()}},
        // A last verdict without its blank line still counts.
        VerdictCase{"unfinished_last_block", "*\n\n# מלה\n", 2, {ok(), wrong()}}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ words asked

TEST(SpellingWords, WordsThenSecondSpellingsInOrder) {
  EXPECT_EQ(spelling_words("שלום תקווה, צוות ו ab"), (std::vector<std::string>{"שלום", "תקווה", "צוות", "תקבה", "צבת"}));
  EXPECT_EQ(spelling_words("ספר ספר"), (std::vector<std::string>{"ספר", "ספר"}));
  EXPECT_TRUE(spelling_words("ו ב-3 abc").empty());
  EXPECT_TRUE(read_verdicts("", spelling_words("").size()).empty());
}

TEST(SpellingWords, CaretLineForEach) {
  EXPECT_EQ(hunspell_lines({"שלום", "#ספר"}), "^שלום\n^#ספר\n");
  EXPECT_EQ(hunspell_lines({}), "");
}

// ------------------------------------------------------------ what is reported

const std::vector<std::string> kEight = {"א1", "א2", "א3", "א4", "א5", "א6", "א7", "א8"};
const std::vector<std::string> kFirstFive = {"א1", "א2", "א3", "א4", "א5"};

TEST(Misspellings, SecondSpellingRescuesTheWord) {
  const std::string text = "שלום תקווה";
  ASSERT_EQ(spelling_words(text).size(), 3u);
  // The word itself is rejected, its spelling with bet accepted.
  EXPECT_TRUE(misspellings(text, {ok(), wrong({"תקוה"}), ok()}, {}, {}).empty());
  EXPECT_EQ(misspellings(text, {ok(), wrong({"תקוה"}), wrong()}, {}, {}),
            (std::vector<Misspelling>{{"תקווה", {"תקוה"}, 5, 10}}));
  // No verdict left for the second spelling: the word's own stands.
  EXPECT_EQ(misspellings(text, {ok(), wrong()}, {}, {}), (std::vector<Misspelling>{{"תקווה", {}, 5, 10}}));
}

TEST(Misspellings, FirstFiveSuggestionsAndTheUsersWords) {
  const std::string text = "אבג דהז";
  EXPECT_EQ(misspellings(text, {wrong(kEight), ok()}, {}, {}), (std::vector<Misspelling>{{"אבג", kFirstFive, 0, 3}}));
  EXPECT_TRUE(misspellings(text, {wrong(kEight), ok()}, {}, {"  אבג\t"}).empty());
  // Compared byte for byte: the pointed form is another word.
  EXPECT_EQ(misspellings(text, {wrong(), ok()}, {}, {"אָבג"}).size(), 1u);
}

TEST(Misspellings, AnyOverlappingFindingHidesTheWord) {
  const std::string text = "שלוש ספרים טוב";  // the number finding spans the first two words
  const std::vector<HebrewFinding> findings = check(text);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].kind, "Grammar");
  EXPECT_EQ(misspellings(text, {wrong(), wrong(), wrong()}, findings, {}),
            (std::vector<Misspelling>{{"טוב", {}, 11, 14}}));
}

TEST(LendSuggestions, FinalLetterFindingTakesTheSpellersFirstFive) {
  const std::string text = "שלומ ספר ספר";
  std::vector<HebrewFinding> findings = check(text);
  ASSERT_EQ(findings.size(), 2u);  // the final letter, then the doubled word
  lend_suggestions(text, {wrong(kEight), wrong({"ספור"}), wrong({"ספור"})}, findings);
  EXPECT_EQ(findings[0].suggestions, kFirstFive);
  // A finding of another kind keeps its own.
  EXPECT_EQ(findings[1].suggestions, (std::vector<std::string>{"ספר"}));
  // None of the three words is reported again.
  EXPECT_TRUE(misspellings(text, {wrong(kEight), wrong(), wrong()}, findings, {}).empty());
}

TEST(LendSuggestions, NothingLentWithoutSuggestionsOrWhenAccepted) {
  const std::string text = "שלומ";
  for (const SpellVerdict& verdict : {ok(), wrong()}) {
    std::vector<HebrewFinding> findings = check(text);
    lend_suggestions(text, {verdict}, findings);
    EXPECT_EQ(findings[0].suggestions, (std::vector<std::string>{"שלום"}));
  }
}

TEST(Blank, UnicodeWhiteSpaceAtBothEnds) {
  EXPECT_TRUE(is_blank(" \t\u00A0\u2028\u3000\r"));
  EXPECT_FALSE(is_blank(" x "));
  EXPECT_FALSE(is_blank("\xFF"));
  EXPECT_EQ(trim_white_space("\u2003 מלה\u00A0\n"), "מלה");
}

}  // namespace
}  // namespace tessarel::hebrew
