/*
 * Works out how a word is written. One pass over its chars gathers facts about case, spaces,
 * apostrophes and hyphens, which become flags once the pass is done, and a separate check adds a
 * flag for Roman numerals. That check moves one reader through the thousands and then three calls
 * of a shared group parser, each starting where the last one stopped.
 */
#include "corvel/core/spell/orthography.h"

#include "corvel/core/lexing/lexer.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel {

namespace {

// The word must keep to one case, and the groups must use it up entirely. "mix" passes: m is a
// thousand, the c and x groups take nothing, and the i group takes ix.
bool is_roman_numeral(CharSlice w) {
  if (w.empty()) return false;
  auto lower = [](Char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
  bool first_upper = w[0] >= 'A' && w[0] <= 'Z';
  CharVec s;
  for (Char c : w) {
    Char l = lower(c);
    if (l != 'm' && l != 'd' && l != 'c' && l != 'l' && l != 'x' && l != 'v' && l != 'i') return false;
    if ((c >= 'A' && c <= 'Z') != first_upper) return false;
    s.push_back(l);
  }
  PeekableChars reader(s);
  // Thousands, then each decimal place.
  for (int n = 0; n < 4 && reader.peek() == Char('m'); ++n) reader.consume();
  roman_numeral_group(reader, 'c', 'd', 'm');
  roman_numeral_group(reader, 'x', 'l', 'c');
  roman_numeral_group(reader, 'i', 'v', 'x');
  return reader.at_end();
}

}  // namespace

// Reads one decimal place and may consume nothing, which is a zero. A pair such as ix ends the
// group at once, so "ixi" leaves an i unread and the caller rejects it.
void roman_numeral_group(PeekableChars& reader, Char one, Char five, Char ten) {
  const std::optional<Char> first = reader.peek();
  if (first == one) {
    reader.consume();
    const std::optional<Char> second = reader.peek();
    if (second == ten || second == five) {
      reader.consume();
      return;
    }
    if (second == one) {
      reader.consume();
      if (reader.peek() == one) reader.consume();
    }
  } else if (first == five) {
    reader.consume();
    for (int n = 0; n < 3 && reader.peek() == one; ++n) reader.consume();
  }
}

std::optional<OrthographyFlags> orthography_flag_from_name(std::string_view name) {
  for (std::size_t i = 0; i < orthography_flag_names.size(); ++i) {
    // The bit is the name's index, so the table's order must agree with the orth constants.
    if (orthography_flag_names[i] == name) return OrthographyFlags{static_cast<std::uint16_t>(1u << i)};
  }
  return std::nullopt;
}

OrthographyFlags orthography_flags(CharSlice w) {
  OrthographyFlags flags;
  if (w.empty()) return flags;
  std::size_t letters = 0;
  bool no_upper = true, no_lower = true, first_upper = false, first_lower = false, later_upper = false,
       later_lower = false, at_first = true;
  for (Char c : w) {
    if (c == ' ') {
      flags |= orth::MULTIWORD;
      continue;
    }
    if (c == '\'' || c == 0x02BC || c == 0x2018 || c == 0x2019 || c == 0xFF07) {
      flags |= orth::APOSTROPHE;
      continue;
    }
    if (c == '-') {
      flags |= orth::HYPHENATED;
      continue;
    }
    if (!is_lexer_letter(c)) continue;
    ++letters;
    bool lower = (c >= 'a' && c <= 'z') || (c > 0xA9 && unicode::is_lowercase(c));
    bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && unicode::is_uppercase(c));
    if (lower) {
      no_lower = false;
      (at_first ? first_lower : later_lower) = true;
    } else if (upper) {
      no_upper = false;
      (at_first ? first_upper : later_upper) = true;
    } else {
      // One letter without case, wherever it stands, rules out title and camel case, since later
      // letters never set these two again.
      first_upper = false;
      first_lower = false;
    }
    at_first = false;
  }
  if (letters > 0) {
    if (no_upper) flags |= orth::LOWERCASE;
    if (no_lower) flags |= orth::ALLCAPS;
    // A lone capital such as "A" is ALLCAPS but not TITLECASE. "McDonald" has a later capital, so
    // it is UPPER_CAMEL instead.
    if (first_upper && !later_upper && letters > 1) flags |= orth::TITLECASE;
    if (first_lower && later_upper) flags |= orth::LOWER_CAMEL;
    if (first_upper && later_lower && later_upper) flags |= orth::UPPER_CAMEL;
  }
  if (is_roman_numeral(w)) flags |= orth::ROMAN_NUMERALS;
  return flags;
}

}  // namespace corvel
