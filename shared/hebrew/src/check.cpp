/*
 * Finds misplaced final letters, typewriter marks, stray spaces, repeated words and wrong number
 * forms in a Hebrew text, giving one suggested replacement with each finding. check() decodes the
 * text once, derives the checked words from those characters, and hands both to passes that append
 * to one shared Findings list. No pass looks at what another has added, so findings may overlap.
 * The order of the passes shows only between findings that start at the same character, because
 * the closing sort is stable.
 */
#include "hebrew/check.h"

#include <algorithm>
#include <array>

#include "hebrew/words.h"

namespace tessarel::hebrew {

namespace {

// lend_suggestions in spelling.cpp compares a finding's kind with this exact text, so changing it
// here alone would keep the speller's suggestions from reaching final-letter findings.
constexpr std::string_view kSpelling = "Spelling";
constexpr std::string_view kTypography = "Typography";
constexpr std::string_view kGrammar = "Grammar";

// gender_of reads the plural endings from these, yod with final mem and vav with tav, and
// numbers() takes a leading he as the sign of a definite noun.
constexpr char32_t kHe = U'\u05D4';
constexpr char32_t kYod = U'\u05D9';
constexpr char32_t kFinalMem = U'\u05DD';
constexpr char32_t kVav = U'\u05D5';
constexpr char32_t kTav = U'\u05EA';

/// Plural nouns in -ות that are masculine, several in two or three spellings.
constexpr std::array<std::string_view, 43> kMasculineOtNouns = {
    "שולחנות", "קולות", "לילות", "מקומות", "חלונות", "רחובות", "חלומות", "קירות", "לוחות",
    "שוויונות", "שויונות", "שיוויונות", "פתרונות", "רעיונות", "עקרונות", "עיקרונות", "יתרונות",
    "חסרונות", "חיסרונות", "זיכרונות", "זכרונות", "ניסיונות", "נסיונות", "חשבונות", "גיליונות",
    "גליונות", "כישרונות", "כשרונות", "ארונות", "גבולות", "יסודות", "שדות", "מקורות", "כוחות",
    "זוגות", "שמות", "אבות", "דורות", "מוסדות", "עולמות", "סודות", "אוצרות", "צינורות",
};

/// Plural nouns in -ים that are feminine.
constexpr std::array<std::string_view, 8> kFeminineImNouns = {
    "מילים", "ביצים", "אבנים", "פעמים", "דרכים", "נשים", "שנים", "ערים",
};

// Compares whole words byte for byte, so a noun written with points does not match its unpointed
// entry.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

bool is_prefix_letter(char32_t c) {
  return std::find(std::begin(PREFIX_LETTERS), std::end(PREFIX_LETTERS), c) != std::end(PREFIX_LETTERS);
}

// Gathers the findings of all passes in the order they are added. take() can only be called on an
// rvalue, because it moves the list out and leaves the collector without it.
class Findings {
public:
  void add(std::size_t from, std::size_t to, std::string message, std::string_view kind, std::string suggestion) {
    list_.push_back({from, to, std::move(message), std::string(kind), {std::move(suggestion)}});
  }
  std::vector<HebrewFinding> take() && { return std::move(list_); }

private:
  std::vector<HebrewFinding> list_;
};

/// A word's characters with the one at `index` replaced.
std::string with_letter(std::u32string_view word, std::size_t index, char32_t letter) {
  std::u32string changed(word);
  changed[index] = letter;
  return to_utf8(changed);
}

// A word may yield several findings with the same span, one for each wrong letter. In מםלכ the
// final mem at index 1 gives ממלכ, and the closing כ gives מםלך.
void final_letters(const std::u32string& chars, const std::vector<HebrewWord>& words, Findings& out) {
  for (const HebrewWord& word : words) {
    // The letter indices below count from the start of this run, not of the text, which is what
    // with_letter expects.
    const std::u32string_view run = std::u32string_view(chars).substr(word.from, word.to - word.from);
    const std::vector<LetterAt> letters = letter_positions(run);
    for (std::size_t k = 0; k + 1 < letters.size(); ++k) {
      for (const FinalForm& form : FINAL_FORMS) {
        if (letters[k].letter == form.final) {
          out.add(word.from, word.to, "A final letter, and this is not the end of the word.", kSpelling,
                  with_letter(run, letters[k].index, form.normal));
        }
      }
    }
    // hebrew_words keeps only runs with at least two Hebrew letters, so there is a last letter to
    // read here.
    const LetterAt& last = letters.back();
    for (const FinalForm& form : FINAL_FORMS) {
      if (last.letter == form.normal) {
        out.add(word.from, word.to, "At the end of a word this letter takes its final form.", kSpelling,
                with_letter(run, last.index, form.final));
      }
    }
  }
}

// Starts at 1 because a mark needs a character before it. The neighbours tell the cases apart: an
// apostrophe counts only with no Hebrew letter after it, so ג'ירפה passes, and a double quote only
// between two letters, so the quotes around a phrase pass.
void marks(const std::u32string& chars, Findings& out) {
  for (std::size_t k = 1; k < chars.size(); ++k) {
    const bool letter_before = is_hebrew_letter(chars[k - 1]);
    const bool letter_after = k + 1 < chars.size() && is_hebrew_letter(chars[k + 1]);
    if (chars[k] == U'\'' && letter_before && !letter_after) {
      out.add(k, k + 1, "An abbreviation takes the Hebrew abbreviation mark (׳), not an apostrophe.", kTypography,
              "׳");
    } else if (chars[k] == U'"' && letter_before && letter_after) {
      out.add(k, k + 1, "An acronym takes the Hebrew acronym mark (״), not a typewriter's quote.", kTypography,
              "״");
    }
  }
}

// Looks at each space with the character after it. The bound is written t + 1 < n because n - 1
// would wrap around on an empty text.
void spaces(const std::u32string& chars, Findings& out) {
  const std::size_t n = chars.size();
  for (std::size_t t = 0; t + 1 < n; ++t) {
    if (chars[t] != U' ') continue;
    if (chars[t + 1] == U' ') {
      // Only the last pair of a longer run is reported: with spaces at 2, 3 and 4, the pair at 2
      // is passed over and the finding covers 3 to 5.
      if (t + 2 >= n || chars[t + 2] != U' ') out.add(t, t + 2, "Two spaces here, where one is meant.", kTypography, " ");
      continue;
    }
    const char32_t mark = chars[t + 1];
    if (std::u32string_view(U",.;:!?").find(mark) == std::u32string_view::npos) continue;
    // A space before .5 or .txt is no space before a full stop.
    const char32_t after = t + 2 < n ? chars[t + 2] : U' ';
    if (mark == U'.' && is_alphanumeric(after)) continue;
    out.add(t, t + 2, "A space before the punctuation, which belongs against the word.", kTypography,
            to_utf8(std::u32string(1, mark)));
  }
}

// Neighbours in the word list need not be neighbours in the text, since unchecked runs and
// punctuation are missing from it. The gap is therefore read from the characters and must hold
// nothing but spaces.
void doubled_words(const std::u32string& chars, const std::vector<HebrewWord>& words, Findings& out) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const HebrewWord& first = words[i];
    const HebrewWord& second = words[i + 1];
    if (first.text != second.text) continue;
    const bool only_spaces = std::all_of(chars.begin() + static_cast<std::ptrdiff_t>(first.to),
                                         chars.begin() + static_cast<std::ptrdiff_t>(second.from),
                                         [](char32_t c) { return c == U' '; });
    if (!only_spaces) continue;
    out.add(first.from, second.to, "“" + first.text + "” is written twice.", kGrammar, first.text);
  }
}

/// Whether the word before a number makes it part of a compound number:
/// a number word, or one with one or two prefix letters in front.
bool follows_number(std::string_view previous) {
  if (is_number_word(previous)) return true;
  const std::u32string p = collect_chars(previous);
  // ומאה matches after one letter is removed and וכמאה after two. The size tests make sure
  // something is left to compare.
  if (p.size() > 1 && is_prefix_letter(p[0])) {
    if (is_number_word(to_utf8(std::u32string_view(p).substr(1)))) return true;
    if (p.size() > 2 && is_prefix_letter(p[1]) && is_number_word(to_utf8(std::u32string_view(p).substr(2)))) {
      return true;
    }
  }
  return false;
}

// The first matching row wins, which matters for forms found in two rows: שני is taken from the
// row where it also fits an indefinite noun, and חמש leads to the spelling חמישה.
const NumberRow* number_row(std::string_view word) {
  for (const NumberRow& row : NUMBER_FORMS) {
    if (word == row.masculine || word == row.feminine || word == row.definite_masculine ||
        word == row.definite_feminine) {
      return &row;
    }
  }
  return nullptr;
}

// A noun of unknown gender is never judged, so numbers() reports nothing for it.
enum class Gender { masculine, feminine, unknown };

// The lists must be tried before the endings, because they hold the exceptions: שולחנות ends like
// a feminine plural but is masculine. For a definite noun the lists are also tried without its
// first character, so השולחנות is found as well.
Gender gender_of(const std::u32string& noun, bool definite) {
  const std::string whole = to_utf8(noun);
  const std::string rest = noun.empty() ? std::string() : to_utf8(std::u32string_view(noun).substr(1));
  if (listed(kMasculineOtNouns, whole) || (definite && listed(kMasculineOtNouns, rest))) return Gender::masculine;
  if (listed(kFeminineImNouns, whole) || (definite && listed(kFeminineImNouns, rest))) return Gender::feminine;
  const auto ends_with = [&](char32_t a, char32_t b) {
    return noun.size() >= 2 && noun[noun.size() - 2] == a && noun[noun.size() - 1] == b;
  };
  if (ends_with(kYod, kFinalMem)) return Gender::masculine;
  if (ends_with(kVav, kTav)) return Gender::feminine;
  return Gender::unknown;
}

// Judges each number word together with the checked word after it. For שלושה הספרים the noun is
// definite and masculine, so the fitting form is שלושת and the suggestion שלושת הספרים replaces
// both words.
void numbers(const std::vector<HebrewWord>& words, Findings& out) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    // A word after a number belongs to a compound such as שלושה עשר, where the simple agreement of
    // the table does not apply.
    if (i > 0 && follows_number(words[i - 1].text)) continue;
    const NumberRow* row = number_row(words[i].text);
    if (row == nullptr) continue;
    const std::u32string noun = collect_chars(words[i + 1].text);
    const bool definite = !noun.empty() && noun[0] == kHe;
    const Gender gender = gender_of(noun, definite);
    if (gender == Gender::unknown) continue;
    const bool masculine = gender == Gender::masculine;
    const std::string_view fitting = definite ? (masculine ? row->definite_masculine : row->definite_feminine)
                                              : (masculine ? row->masculine : row->feminine);
    if (words[i].text == fitting) continue;
    // Eight has one form before any indefinite noun, so its construct form
    // passes there too.
    if (!definite && row->masculine == row->feminine) continue;
    const std::string_view reason = definite     ? "takes its construct form before a definite noun"
                                    : masculine ? "counts a masculine noun"
                                                : "counts a feminine noun";
    out.add(words[i].from, words[i + 1].to, "“" + words[i].text + "” " + std::string(reason) + ".", kGrammar,
            std::string(fitting) + " " + words[i + 1].text);
  }
}

}  // namespace

std::vector<HebrewFinding> check(std::string_view text) {
  const std::u32string chars = collect_chars(text);
  const std::vector<HebrewWord> words = hebrew_words(chars);
  Findings findings;
  final_letters(chars, words, findings);
  marks(chars, findings);
  spaces(chars, findings);
  doubled_words(chars, words, findings);
  numbers(words, findings);
  std::vector<HebrewFinding> list = std::move(findings).take();
  // The sort must be stable: for equal starts it keeps the final-letter finding ahead of the
  // doubled-word one.
  std::stable_sort(list.begin(), list.end(),
                   [](const HebrewFinding& a, const HebrewFinding& b) { return a.from < b.from; });
  return list;
}

}  // namespace tessarel::hebrew
