#include "corvel/core/lexing/lexer.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "corvel/core/lexing/char_tests.h"
#include "corvel/core/lexing/email_address.h"
#include "corvel/core/lexing/hostname.h"
#include "corvel/core/lexing/url.h"

namespace corvel {

using namespace lexing;

bool is_lexer_letter(Char c) {
  // ASCII decides alone; it is nearly all of English text.
  if (c < 0x80) return is_ascii_letter(c);
  if (unicode::is_whitespace(c)) return false;
  if (is_ascii_digit(c) || (c > 0xB1 && unicode::is_numeric(c))) return false;
  if (unicode::in_symbol_block(c)) return false;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (unicode::has_zero_width(c)) return false;
  if (Punctuation::from_char(c)) return false;
  if (!(is_ascii_letter(c) || (c > 0xA9 && unicode::is_alphabetic(c)))) return false;
  if (unicode::in_cjk_block(c)) return false;
  return unicode::is_latin_script(c);
}

std::optional<std::size_t> lex_hostname_label(CharSlice chars) {
  LexCache cache;
  return host_run(chars, 0, cache);
}

namespace {

using Lexed = std::optional<LexedToken>;

Lexed lex_char_class(CharSlice s, std::size_t pos) {
  if (s[pos] != '[' || s.size() - pos < 3) return std::nullopt;
  std::size_t i = pos + 1;
  std::size_t items = 0;
  while (i < s.size() && is_wide_alnum(s[i])) {
    ++i;
    ++items;
    if (i < s.size() && s[i] == '-') {
      if (i + 1 < s.size() && is_wide_alnum(s[i + 1])) {
        i += 2;
      } else {
        return std::nullopt;
      }
    }
  }
  if (items == 0 || i >= s.size() || s[i] != ']') return std::nullopt;
  return LexedToken{TokenKind::of(TokenTag::CharClass), i + 1 - pos};
}

std::size_t run_of(CharSlice s, std::size_t pos, Char c) {
  std::size_t i = pos;
  while (i < s.size() && s[i] == c) ++i;
  return i - pos;
}

Lexed lex_letter_plural(CharSlice s, std::size_t pos) {
  if (s.size() - pos < 2 || !is_ascii_alnum(s[pos])) return std::nullopt;
  std::size_t i = pos + 1;
  if (s[i] == '\'') ++i;
  if (i >= s.size() || s[i] != 's') return std::nullopt;
  ++i;
  if (i < s.size() && is_ascii_alnum(s[i])) return std::nullopt;
  return LexedToken{TokenKind::word(), i - pos};
}

Lexed lex_hex_number(CharSlice s, std::size_t pos) {
  if (s.size() - pos < 3 || s[pos] != '0' || s[pos + 1] != 'x' || !is_hex_digit(s[pos + 2])) return std::nullopt;
  std::size_t i = pos + 2;
  std::uint64_t value = 0;
  bool overflow = false;
  while (i < s.size() && is_hex_digit(s[i])) {
    Char c = s[i];
    std::uint64_t digit = is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
    if (value > (UINT64_MAX >> 4)) overflow = true;
    value = (value << 4) | digit;
    ++i;
  }
  if (i < s.size() && is_wide_alnum(s[i])) return std::nullopt;
  if (overflow) return std::nullopt;
  Number n;
  n.value = static_cast<double>(value);
  n.radix = 16;
  return LexedToken{TokenKind::num(n), i - pos};
}

Lexed lex_decade(CharSlice s, std::size_t pos) {
  if (s.size() - pos < 5) return std::nullopt;
  if ((s[pos] == '1' || s[pos] == '2') && is_ascii_digit(s[pos + 1]) && is_ascii_digit(s[pos + 2]) &&
      s[pos + 3] == '0' && s[pos + 4] == 's') {
    return LexedToken{TokenKind::of(TokenTag::Decade), 5};
  }
  return std::nullopt;
}

// The longest prefix that reads as a decimal number, found by one scan
// of the number's own chars (digits, an optional point with digits, an
// optional exponent) rather than by re-reading shorter and shorter copies
// of the rest of the text.
Lexed lex_decimal(CharSlice s, std::size_t pos) {
  if (!is_ascii_digit(s[pos])) return std::nullopt;  // other numerics never read as a number
  std::size_t i = pos;
  while (i < s.size() && is_ascii_digit(s[i])) ++i;
  std::size_t end = i;
  std::optional<std::size_t> point;
  if (i < s.size() && s[i] == '.') {
    std::size_t j = i + 1;
    while (j < s.size() && is_ascii_digit(s[j])) ++j;
    point = i;
    i = j;
    end = j;  // may end at the point itself; settled below
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t digits = j;
    while (j < s.size() && is_ascii_digit(s[j])) ++j;
    if (j > digits) end = j;
  }
  if (point && end == *point + 1) {
    end = *point;  // a prefix ending with "." is not taken
    point.reset();
  }
  std::string text;
  text.reserve(end - pos);
  for (std::size_t k = pos; k < end; ++k) text.push_back(static_cast<char>(s[k]));
  Number n;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n.value);
  if (ec == std::errc::result_out_of_range) {
    n.value = std::strtod(text.c_str(), nullptr);  // overflow reads as infinity, as any float reader gives
  }
  (void)ptr;
  if (point) n.precision = static_cast<std::uint32_t>(end - *point - 1);
  return LexedToken{TokenKind::num(n), end - pos};
}

bool is_apostrophe(Char c) { return c == '\'' || c == 0x2019; }

Lexed lex_word(CharSlice s, std::size_t pos) {
  std::size_t i = pos;
  while (i < s.size() && (is_ascii_digit(s[i]) || is_apostrophe(s[i]) || is_lexer_letter(s[i]))) ++i;
  while (i > pos && is_apostrophe(s[i - 1])) --i;
  if (i == pos) return std::nullopt;
  return LexedToken{TokenKind::word(), i - pos};
}

bool is_name_char(Char c) { return is_ascii_alnum(c) || c == '_' || c == '-'; }

// One extension after a dot: ASCII letters and digits, at least one letter,
// all in one case (c, gz, orig, CSV). Its length, or 0; `upper` tells its case.
std::size_t extension_at(CharSlice s, std::size_t i, bool& upper) {
  constexpr std::size_t kMaxExtension = 10;
  std::size_t j = i;
  bool lower = false;
  upper = false;
  while (j < s.size() && is_ascii_alnum(s[j]) && j - i <= kMaxExtension) {
    lower = lower || (s[j] >= 'a' && s[j] <= 'z');
    upper = upper || (s[j] >= 'A' && s[j] <= 'Z');
    ++j;
  }
  if (j == i || j - i > kMaxExtension || (!lower && !upper) || (lower && upper)) return 0;
  return j - i;
}

// A file or dotted name: a name of letters, digits, "_" and "-" with one or
// more extensions (syntax.c, foo.tar.gz, data_2.csv, README.TXT), or an
// extension alone after a dot that follows no name (.orig, .bashrc). Not
// names: dots between single letters (an abbreviation's: e.g., U.S.A), a
// capitalised word or an upper-case part after a name with small letters
// (a missing space: end.The; Ph.D), a name that runs on into a letter,
// digit, "@" or a possessive's apostrophe. Every start inside a run that is no name fails the
// same way, so the run is not scanned again from each of them.
Lexed lex_file_name(CharSlice s, std::size_t pos, LexCache& cache) {
  if (pos < cache.name_miss_end) return std::nullopt;
  std::size_t i = pos;
  bool name_lower = false;
  if (s[pos] == '.') {
    if (pos > 0 && (is_wide_alnum(s[pos - 1]) || s[pos - 1] == '.')) return std::nullopt;
  } else {
    while (i < s.size() && is_name_char(s[i])) {
      name_lower = name_lower || (s[i] >= 'a' && s[i] <= 'z');
      ++i;
    }
  }
  bool longer_part = i - pos > 1 || s[pos] == '.';
  std::size_t extensions = 0;
  while (i + 1 < s.size() && s[i] == '.') {
    bool upper = false;
    const std::size_t n = extension_at(s, i + 1, upper);
    if (n == 0 || (upper && name_lower)) break;
    longer_part = longer_part || n > 1;
    i += 1 + n;
    ++extensions;
  }
  cache.scanned += i - pos;
  if (extensions == 0 || !longer_part || (i < s.size() && (is_wide_alnum(s[i]) || s[i] == '@')) ||
      (i + 1 < s.size() && is_apostrophe(s[i]) && is_wide_alnum(s[i + 1]))) {
    cache.name_miss_end = std::max(cache.name_miss_end, i);
    return std::nullopt;
  }
  return LexedToken{TokenKind::of(TokenTag::FileName), i - pos};
}

// The length of a run of ASCII letters at `pos` that ends the text or
// stands before a space, a line feed, a comma, a semicolon, a closing
// parenthesis or a double quote, or 0. Such a run is a word, as `lex_at`
// finds it: no URL scheme ends there (no colon), no e-mail address either
// (the stop ends its search or may not stand in its local part), no host or
// file name (no dot), and a letter plural ends where the word does. Most
// words of prose are such runs.
std::size_t plain_word_at(CharSlice s, std::size_t pos) {
  if (!is_ascii_letter(s[pos])) return 0;
  std::size_t i = pos + 1;
  while (i < s.size() && is_ascii_letter(s[i])) ++i;
  if (i == s.size()) return i - pos;
  switch (s[i]) {
    case ' ': case '\n': case ',': case ';': case ')': case '"':
      return i - pos;
    default:
      return 0;
  }
}

}  // namespace

LexedToken lex_at(CharSlice s, std::size_t pos, LexMode mode, LexCache& cache) {
  if (mode == LexMode::Document) {
    if (auto t = lex_char_class(s, pos)) return *t;
  }
  Char c = s[pos];
  if (c == 0x201C || c == 0x201D || c == '"') return {TokenKind::punct(Punctuation::quote()), 1};
  if (c == '.') {
    if (auto t = lex_file_name(s, pos, cache)) return *t;
  }
  if (auto p = Punctuation::from_char(c)) return {TokenKind::punct(*p), 1};
  if (c == '\t') {
    std::size_t n = run_of(s, pos, '\t');
    return {TokenKind::space(2 * n), n};
  }
  if (c == ' ') {
    std::size_t n = run_of(s, pos, ' ');
    return {TokenKind::space(n), n};
  }
  if (c == '\n') {
    std::size_t n = run_of(s, pos, '\n');
    return {TokenKind::newline(n), n};
  }
  if (auto t = lex_letter_plural(s, pos)) return *t;
  if (auto t = lex_hex_number(s, pos)) return *t;
  if (auto t = lex_decade(s, pos)) return *t;
  if (auto t = lex_decimal(s, pos)) return *t;
  if (auto n = lex_url(s, pos, cache)) return {TokenKind::of(TokenTag::Url), *n};
  if (auto n = lex_email_address(s, pos, cache)) return {TokenKind::of(TokenTag::EmailAddress), *n};
  if (auto n = lex_hostname(s, pos, cache)) return {TokenKind::of(TokenTag::Hostname), *n};
  if (is_ascii_alnum(c)) {
    if (auto t = lex_file_name(s, pos, cache)) return *t;
  }
  if (auto t = lex_word(s, pos)) return *t;
  return {TokenKind::of(TokenTag::Opaque), 1};
}

LexedToken lex_document_token(CharSlice chars) {
  LexCache cache;
  return lex_at(chars, 0, LexMode::Document, cache);
}

LexedToken lex_token(CharSlice chars) {
  LexCache cache;
  return lex_at(chars, 0, LexMode::Plain, cache);
}

std::vector<Token> lex_all(CharSlice chars, LexMode mode) {
  LexCache cache;
  return lex_all(chars, mode, cache);
}

std::vector<Token> lex_all(CharSlice chars, LexMode mode, LexCache& cache) {
  std::vector<Token> tokens;
  // English prose gives about one token per three chars; reserving up
  // front spares the copies of a growing list of large tokens.
  tokens.reserve(chars.size() / 2 + 1);
  std::size_t pos = 0;
  while (pos < chars.size()) {
    if (const std::size_t n = plain_word_at(chars, pos)) {
      tokens.push_back(Token{Span(pos, pos + n), TokenKind::word()});
      pos += n;
      continue;
    }
    // A space or a line feed is neither punctuation nor the start of a
    // character class, name or quote, so `lex_at` would take its run only
    // after tests that all fail: take it here.
    if (chars[pos] == ' ' || chars[pos] == '\n') {
      const Char c = chars[pos];
      const std::size_t n = run_of(chars, pos, c);
      tokens.push_back(Token{Span(pos, pos + n), c == ' ' ? TokenKind::space(n) : TokenKind::newline(n)});
      pos += n;
      continue;
    }
    LexedToken t = lex_at(chars, pos, mode, cache);
    tokens.push_back(Token{Span(pos, pos + t.len), std::move(t.kind)});
    pos += t.len;
  }
  return tokens;
}

std::vector<Token> lex_tokens(CharSlice chars) { return lex_all(chars, LexMode::Document); }

}  // namespace corvel
