#pragma once
// The lexical layer of the Hebrew checks: how a text is counted, which
// characters make up a word, which words are checked at all, the letters
// with their final forms and one-letter prefixes, and the number words.
//
// Every position here counts Unicode scalar values of the text (never bytes
// and never UTF-16 units), and spans are half-open. Everything is a pure
// function of its arguments: no state, no input or output, no failure, so
// the same code builds into the application and for the browser.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel::hebrew {

/// A half-open span of a text's characters (scalar values).
struct CharSpan {
  std::size_t from = 0;
  std::size_t to = 0;
  friend bool operator==(const CharSpan&, const CharSpan&) = default;
};

/// One checked word: its span and its characters, points included, as UTF-8.
struct HebrewWord {
  std::size_t from = 0;
  std::size_t to = 0;
  std::string text;
  friend bool operator==(const HebrewWord&, const HebrewWord&) = default;
};

/// One Hebrew letter of a word: its index within the word and the letter.
struct LetterAt {
  std::size_t index = 0;
  char32_t letter = 0;
  friend bool operator==(const LetterAt&, const LetterAt&) = default;
};

/// A letter's normal and final form.
struct FinalForm {
  char32_t normal;
  char32_t final;
};

/// The five letters with a final form, in the order כ מ נ פ צ.
extern const FinalForm FINAL_FORMS[5];

/// The seven one-letter prefixes: ב ה ו כ ל מ ש.
extern const char32_t PREFIX_LETTERS[7];

/// The forms of one number, before an indefinite masculine noun, an
/// indefinite feminine noun, a definite masculine noun (construct form) and
/// a definite feminine noun.
struct NumberRow {
  std::string_view masculine;
  std::string_view feminine;
  std::string_view definite_masculine;
  std::string_view definite_feminine;
};

/// The 13 rows of number forms, searched in this order; two, three, five and
/// six have two rows each, in two spellings or forms.
extern const NumberRow NUMBER_FORMS[13];

/// The characters of a UTF-8 text as scalar values, in order. A byte that
/// does not begin a well-formed sequence counts as one U+FFFD, so a damaged
/// text still gives positions and never an error.
std::u32string collect_chars(std::string_view text);

/// The UTF-8 form of characters.
std::string to_utf8(std::u32string_view chars);

/// Whether `c` is one of the 27 Hebrew letters U+05D0 to U+05EA.
bool is_hebrew_letter(char32_t c);

/// Whether `c` stays inside a word: a Hebrew letter, a point or cantillation
/// mark (U+0591–U+05BD, U+05BF, U+05C1, U+05C2, U+05C7), geresh or
/// gershayim, the straight double quote, the apostrophe, the hyphen-minus,
/// or an ASCII letter or digit. The maqaf, every other mark of the Hebrew
/// block, the presentation forms and white space end a word.
bool is_word_char(char32_t c);

/// Whether `c` is a letter or digit of any script (the Unicode property
/// Alphabetic, or a numeric general category).
bool is_alphanumeric(char32_t c);

/// The maximal runs of word characters, in text order; never empty and
/// never touching.
std::vector<CharSpan> split_words(std::u32string_view chars);

/// The checked words: the runs with no ASCII letter or digit, straight
/// quote, apostrophe, hyphen-minus, geresh or gershayim, and at least two
/// Hebrew letters; in text order, each keeping its points.
std::vector<HebrewWord> hebrew_words(std::u32string_view chars);

/// The Hebrew letters of one word with their indices; points and
/// cantillation are skipped.
std::vector<LetterAt> letter_positions(std::u32string_view word);

/// Whether a word's text is a number word: a cell of `NUMBER_FORMS` or one
/// of the further number words, compared byte for byte (a prefix letter or
/// a point makes it none).
bool is_number_word(std::string_view text);

}  // namespace tessarel::hebrew
