/*
 * Turns text into characters, characters into runs and runs into the words that are checked, and
 * holds the letter and number tables used for judging them. hebrew_words builds on split_words,
 * and both take the characters from collect_chars, so their spans are indices into that decoded
 * string. Characters are classified in two steps: is_word_char decides what holds a run together,
 * and excludes_checking then rejects whole runs.
 */
#include "hebrew/words.h"

#include <algorithm>
#include <array>
#include <iterator>

#include <utf8/utf8.h>

namespace tessarel::hebrew {

namespace {

constexpr char32_t kGeresh = U'\u05F3';
constexpr char32_t kGershayim = U'\u05F4';

// Both ends belong to the range, unlike the half-open CharSpan.
struct Range {
  char32_t first;
  char32_t last;
};

// Must stay sorted and free of overlaps, because is_alphanumeric searches it by halving.
constexpr Range kAlphanumeric[] = {
#include "alphanumeric_ranges.inc"
};

bool is_ascii_alnum(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// The gaps are deliberate limits of a word: U+05BE, the maqaf, is left out, so שלומ־עליכם gives
// two words.
bool is_point(char32_t c) {
  return (c >= U'\u0591' && c <= U'\u05BD') || c == U'\u05BF' || c == U'\u05C1' || c == U'\u05C2' || c == U'\u05C7';
}

/// Characters that make a run a non-word: a Latin letter or digit, an
/// acronym or abbreviation mark, or a hyphen.
bool excludes_checking(char32_t c) {
  return is_ascii_alnum(c) || c == U'"' || c == U'\'' || c == U'-' || c == kGeresh || c == kGershayim;
}

}  // namespace

// Each pair is the normal form, then the final one; final_letters reads it in both directions.
const FinalForm FINAL_FORMS[5] = {
    {U'\u05DB', U'\u05DA'}, {U'\u05DE', U'\u05DD'}, {U'\u05E0', U'\u05DF'},
    {U'\u05E4', U'\u05E3'}, {U'\u05E6', U'\u05E5'},
};

const char32_t PREFIX_LETTERS[7] = {U'\u05D1', U'\u05D4', U'\u05D5', U'\u05DB', U'\u05DC', U'\u05DE', U'\u05E9'};

// Row order matters to number_row, which stops at the first match. If the second row came first,
// שני before an indefinite noun would be reported in favour of שניים. The equal first two cells of
// eight are what numbers() tests to let its construct form pass.
const NumberRow NUMBER_FORMS[13] = {
    {"שני", "שתי", "שני", "שתי"},
    {"שניים", "שתיים", "שני", "שתי"},
    {"שלושה", "שלוש", "שלושת", "שלוש"},
    {"שלשה", "שלש", "שלשת", "שלש"},
    {"ארבעה", "ארבע", "ארבעת", "ארבע"},
    {"חמישה", "חמש", "חמשת", "חמש"},
    {"חמשה", "חמש", "חמשת", "חמש"},
    {"שישה", "שש", "ששת", "שש"},
    {"ששה", "שש", "ששת", "שש"},
    {"שבעה", "שבע", "שבעת", "שבע"},
    {"שמונה", "שמונה", "שמונת", "שמונה"},
    {"תשעה", "תשע", "תשעת", "תשע"},
    {"עשרה", "עשר", "עשרת", "עשר"},
};

namespace {

/// Number words that are no cell of the table: units, tens, hundreds and
/// thousands that compound numbers are made of.
constexpr std::array<std::string_view, 21> kFurtherNumberWords = {
    "אחד", "אחת", "עשר", "מאה", "אלף", "שתים", "שנים", "עשרה", "מאות", "שמונה", "עשרים",
    "שישים", "שבעים", "תשעים", "אלפים", "שלושים", "ארבעים", "חמישים", "שמונים", "מאתיים", "אלפיים",
};

}  // namespace

std::u32string collect_chars(std::string_view text) {
  std::u32string chars;
  // Each character takes at least one byte, so this is enough room for any text.
  chars.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const utf8::Sequence read = utf8::read(text, at);
    // A bad byte stands alone: each one is its own U+FFFD.
    chars.push_back(read.value);
    at += read.well_formed ? read.length : 1;
  }
  return chars;
}

std::string to_utf8(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size() * 2);
  for (char32_t c : chars) utf8::append(out, c);
  return out;
}

bool is_hebrew_letter(char32_t c) { return c >= U'\u05D0' && c <= U'\u05EA'; }

// Marks and hyphens count as word characters although they bar a run from checking. This keeps
// צה״ל in one piece to be dropped whole; otherwise צה would be checked as a word.
bool is_word_char(char32_t c) {
  return is_hebrew_letter(c) || is_point(c) || c == kGeresh || c == kGershayim || c == U'"' || c == U'\'' ||
         c == U'-' || is_ascii_alnum(c);
}

bool is_alphanumeric(char32_t c) {
  const auto* end = std::end(kAlphanumeric);
  // Finds the first range that starts after c, so only the one before it can hold c. With ranges
  // 48–57 and 65–90, 60 leads to the first range and fails against its end, 57.
  const auto* at = std::upper_bound(std::begin(kAlphanumeric), end, c,
                                    [](char32_t value, const Range& r) { return value < r.first; });
  return at != std::begin(kAlphanumeric) && c <= std::prev(at)->last;
}

std::vector<CharSpan> split_words(std::u32string_view chars) {
  std::vector<CharSpan> runs;
  bool open = false;
  std::size_t from = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const bool word = is_word_char(chars[i]);
    if (word && !open) {
      open = true;
      from = i;
    } else if (!word && open) {
      open = false;
      runs.push_back({from, i});
    }
  }
  // A run that reaches the end of the text meets no closing character, so it is closed here.
  if (open) runs.push_back({from, chars.size()});
  return runs;
}

std::vector<HebrewWord> hebrew_words(std::u32string_view chars) {
  std::vector<HebrewWord> words;
  for (const CharSpan& run : split_words(chars)) {
    const std::u32string_view word = chars.substr(run.from, run.to - run.from);
    if (std::any_of(word.begin(), word.end(), excludes_checking)) continue;
    // Counts letters and not characters, so one letter with several points is still too short.
    if (std::count_if(word.begin(), word.end(), is_hebrew_letter) < 2) continue;
    words.push_back({run.from, run.to, to_utf8(word)});
  }
  return words;
}

// For אבנְ this gives indices 0, 1 and 2; the point at 3 is skipped, so the last entry is the נ.
std::vector<LetterAt> letter_positions(std::u32string_view word) {
  std::vector<LetterAt> letters;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (is_hebrew_letter(word[i])) letters.push_back({i, word[i]});
  }
  return letters;
}

bool is_number_word(std::string_view text) {
  for (const NumberRow& row : NUMBER_FORMS) {
    if (text == row.masculine || text == row.feminine || text == row.definite_masculine ||
        text == row.definite_feminine) {
      return true;
    }
  }
  return std::find(kFurtherNumberWords.begin(), kFurtherNumberWords.end(), text) != kFurtherNumberWords.end();
}

}  // namespace tessarel::hebrew
