/*
 * Runs check() on small texts and compares the complete list of findings with the expected one.
 * Every table feeds the same parameterised test, and each is an instantiation of its own, grouped
 * by the kind of mistake. Because whole lists are compared, a case also fails on an extra finding,
 * a different order or another wording, and an empty list states that the text must pass every
 * check and not only the one its table is named for.
 */
#include "hebrew/check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel::hebrew {
namespace {

// The messages are written out again here, so a change of wording in check.cpp must be made in
// both places.
constexpr const char* kInner = "A final letter, and this is not the end of the word.";
constexpr const char* kEnd = "At the end of a word this letter takes its final form.";
// Here kGeresh and kGershayim are messages, not the characters that bear these names in words.cpp.
constexpr const char* kGeresh = "An abbreviation takes the Hebrew abbreviation mark (׳), not an apostrophe.";
constexpr const char* kGershayim = "An acronym takes the Hebrew acronym mark (״), not a typewriter's quote.";
constexpr const char* kTwoSpaces = "Two spaces here, where one is meant.";
constexpr const char* kSpaceBefore = "A space before the punctuation, which belongs against the word.";

// The three helpers differ only in the kind they set. Each gives exactly one suggestion, as the
// passes do.
HebrewFinding spelling(std::size_t from, std::size_t to, const char* message, std::string suggestion) {
  return {from, to, message, "Spelling", {std::move(suggestion)}};
}
HebrewFinding typography(std::size_t from, std::size_t to, const char* message, std::string suggestion) {
  return {from, to, message, "Typography", {std::move(suggestion)}};
}
HebrewFinding grammar(std::size_t from, std::size_t to, std::string message, std::string suggestion) {
  return {from, to, std::move(message), "Grammar", {std::move(suggestion)}};
}

// The name becomes part of the test's name, so it must be unique within its table and hold only
// ASCII letters, digits and underscores.
struct CheckCase {
  const char* name;
  std::string text;
  std::vector<HebrewFinding> findings;
};

// Cases print by name, not as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class CheckTable : public ::testing::TestWithParam<CheckCase> {};

// Equality of the vectors covers order, spans, message, kind and suggestions together.
TEST_P(CheckTable, Findings) { EXPECT_EQ(check(GetParam().text), GetParam().findings); }

// Spans count characters with their points: אבנְ is reported as 0 to 4 although it has three
// letters. The emoji takes one position and the space another, so the word after them starts at 2.
// A single letter and a run with a digit are no checked words, so nothing is reported even though
// both hold a normal מ.
INSTANTIATE_TEST_SUITE_P(
    FinalLetters, CheckTable,
    ::testing::Values(
        CheckCase{"normal_form_at_end", "שלומ", {spelling(0, 4, kEnd, "שלום")}},
        // A maqaf ends the word, so it is checked; a hyphen makes one run
        // that is not checked at all.
        CheckCase{"maqaf_ends_the_word", "שלומ־עליכם", {spelling(0, 4, kEnd, "שלום")}},
        CheckCase{"hyphen_run_unchecked", "שלומ-עליכם", {}},
        // One finding per misplaced letter, each mending only its own, the
        // inner one first.
        CheckCase{"inner_and_end", "מםלכ", {spelling(0, 4, kInner, "ממלכ"), spelling(0, 4, kEnd, "מםלך")}},
        CheckCase{"two_inner", "ךםלה", {spelling(0, 4, kInner, "כםלה"), spelling(0, 4, kInner, "ךמלה")}},
        // The last letter counts, not the point after it.
        CheckCase{"pointed_last_letter", "אבנְ", {spelling(0, 4, kEnd, "אבןְ")}},
        CheckCase{"pointed_word_fine", "שָׁלוֹם", {}},
        CheckCase{"astral_shifts_by_one", "\U0001F600 שלומ", {spelling(2, 6, kEnd, "שלום")}},
        CheckCase{"one_letter_word", "מ", {}},
        CheckCase{"with_digit", "שלומ5", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// In פרופ' the apostrophe at 4 is reported but the פ before it is not, because the apostrophe bars
// the run from the final-letter check. The quotes around שלום pass for two reasons: the opening
// one has no character before it, and the closing one has no letter after it.
INSTANTIATE_TEST_SUITE_P(
    Marks, CheckTable,
    ::testing::Values(CheckCase{"acronym_with_gershayim", "צה״ל", {}},
                      CheckCase{"acronym_with_straight_quote", "צה\"ל", {typography(2, 3, kGershayim, "״")}},
                      CheckCase{"abbreviation_at_end", "פרופ'", {typography(4, 5, kGeresh, "׳")}},
                      CheckCase{"apostrophe_between_letters", "ג'ירפה", {}},
                      CheckCase{"apostrophe_at_start", "'א", {}},
                      CheckCase{"quotes_around_phrase", "\"שלום\"", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// With three spaces at 2, 3 and 4 only the last pair is reported. A full stop followed by a digit
// or a Hebrew letter is left alone, while one at the end of the text is treated as if a space
// followed.
INSTANTIATE_TEST_SUITE_P(
    Spaces, CheckTable,
    ::testing::Values(CheckCase{"three_spaces", "אב   גד", {typography(3, 5, kTwoSpaces, " ")}},
                      CheckCase{"two_spaces_at_start", "  אב", {typography(0, 2, kTwoSpaces, " ")}},
                      CheckCase{"space_before_question", "מה ?", {typography(2, 4, kSpaceBefore, "?")}},
                      CheckCase{"space_before_decimal", "מספר .5", {}},
                      CheckCase{"space_before_letter", "קובץ .א", {}},
                      CheckCase{"space_before_final_stop", "סוף .", {typography(3, 5, kSpaceBefore, ".")}},
                      // Two spaces before a mark: the pair, then the second
                      // space with the mark.
                      CheckCase{"two_spaces_before_mark",
                                "אב  ,",
                                {typography(2, 4, kTwoSpaces, " "), typography(3, 5, kSpaceBefore, ",")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Three equal words form two overlapping pairs, 0 to 9 and 5 to 14, each with its own finding. A
// comma or a tab in the gap prevents the finding, because only spaces are accepted there.
INSTANTIATE_TEST_SUITE_P(
    DoubledWords, CheckTable,
    ::testing::Values(CheckCase{"twice", "שלום שלום", {grammar(0, 9, "“שלום” is written twice.", "שלום")}},
                      CheckCase{"comma_between", "שלום, שלום", {}},
                      CheckCase{"tab_between", "שלום\tשלום", {}},
                      CheckCase{"three_times",
                                "שלום שלום שלום",
                                {grammar(0, 9, "“שלום” is written twice.", "שלום"),
                                 grammar(5, 14, "“שלום” is written twice.", "שלום")}},
                      // Findings that start together keep the order of the
                      // passes: the final letter, then the doubled word.
                      CheckCase{"pass_order_at_equal_start",
                                "שלומ שלומ",
                                {spelling(0, 4, kEnd, "שלום"), grammar(0, 9, "“שלומ” is written twice.", "שלומ"),
                                 spelling(5, 9, kEnd, "שלום")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Spans run from the number to the end of the noun: שלוש ספרים is four characters, a space and
// five more, so 0 to 10. The cases cover both ways to a gender, the listed exceptions such as
// שולחנות and מילים and the plain endings, as well as ספר, which has no plural ending and is
// therefore not judged.
INSTANTIATE_TEST_SUITE_P(
    Numbers, CheckTable,
    ::testing::Values(
        CheckCase{"feminine_form_before_masculine",
                  "שלוש ספרים",
                  {grammar(0, 10, "“שלוש” counts a masculine noun.", "שלושה ספרים")}},
        CheckCase{"construct_before_definite",
                  "שלושה הספרים",
                  {grammar(0, 12, "“שלושה” takes its construct form before a definite noun.", "שלושת הספרים")}},
        CheckCase{"two_feminine_before_masculine",
                  "שתי ספרים",
                  {grammar(0, 9, "“שתי” counts a masculine noun.", "שני ספרים")}},
        CheckCase{"two_fits", "שני ספרים", {}},
        CheckCase{"masculine_noun_in_ot", "שלושה שולחנות", {}},
        CheckCase{"feminine_noun_in_im", "שלוש מילים", {}},
        CheckCase{"masculine_before_feminine",
                  "שלושה בנות",
                  {grammar(0, 10, "“שלושה” counts a feminine noun.", "שלוש בנות")}},
        CheckCase{"eight_construct_before_indefinite", "שמונת ספרים", {}},
        CheckCase{"shnayim_before_definite",
                  "שניים הספרים",
                  {grammar(0, 12, "“שניים” takes its construct form before a definite noun.", "שני הספרים")}},
        CheckCase{"definite_listed_noun", "שלושת השולחנות", {}},
        CheckCase{"singular_noun_not_judged", "שלוש ספר", {}},
        // Inside a compound number only the first word is judged, also after
        // a number word with one or two prefix letters.
        CheckCase{"compound_teen", "שלושה עשר ספרים", {}},
        CheckCase{"after_number_with_prefix", "ומאה שלוש ספרים", {}},
        CheckCase{"after_number_with_two_prefixes", "וכמאה שלוש ספרים", {}},
        CheckCase{"after_ordinary_word",
                  "היו שלוש ספרים",
                  {grammar(4, 14, "“שלוש” counts a masculine noun.", "שלושה ספרים")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards the loop bounds: with no characters and no words, a bound written as size minus one would
// wrap around.
TEST(Check, EmptyTextHasNoFindings) { EXPECT_TRUE(check("").empty()); }

}  // namespace
}  // namespace tessarel::hebrew
