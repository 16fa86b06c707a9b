/*
 * Maps single chars to punctuation values, names their kinds and compares them. Most chars map to
 * a kind alone, while currency signs also carry which currency they are. Equality looks at that
 * extra data only for the kinds that have it, and `is_any_of` relies on the same equality.
 */
#include "corvel/core/document/punctuation.h"

#include <array>

namespace corvel {

namespace {

// Indexed by the enum's value, so the names must stand in the order in which the kinds are
// declared.
constexpr std::array<std::string_view, 36> punct_kind_names = {
    "DegreeSign", "Ellipsis",    "EnDash",      "EmDash",    "Ampersand",  "Period",     "Exclamation",
    "QuestionMark", "Colon",     "Semicolon",   "Quote",     "Comma",      "Hyphen",     "OpenSquare",
    "CloseSquare", "OpenParen",  "CloseParen",  "OpenBrace", "CloseBrace", "Hash",       "Apostrophe",
    "Percent",    "Slash",       "Backslash",   "LessThan",  "GreaterThan", "Equals",    "Asterisk",
    "Tilde",      "At",          "Caret",       "Plus",      "Currency",   "Pipe",       "Underscore",
    "AcuteAccent",
};
// This compares the count only, and needs `AcuteAccent` to stay the last kind; the order of the
// names has to be kept by hand.
static_assert(static_cast<std::size_t>(PunctKind::AcuteAccent) + 1 == punct_kind_names.size(),
              "one name per punctuation kind");

}  // namespace

// There is no range check: `kind` must be one of the declared kinds.
std::string_view punct_kind_name(PunctKind kind) { return punct_kind_names[static_cast<std::size_t>(kind)]; }

// A double quote has no case here and gives nullopt, as letters and digits do.
std::optional<Punctuation> Punctuation::from_char(Char c) {
  using K = PunctKind;
  switch (c) {
    case 0x00B0: return of(K::DegreeSign);
    case 0x2026: return of(K::Ellipsis);
    case 0x2013: return of(K::EnDash);
    case 0x2014: return of(K::EmDash);
    case '&': return of(K::Ampersand);
    case '.': return of(K::Period);
    case '!': return of(K::Exclamation);
    case '?': return of(K::QuestionMark);
    case ':': return of(K::Colon);
    case ';': return of(K::Semicolon);
    // The ideographic and fullwidth commas become the same kind as the ASCII one, so rules about
    // commas need not tell them apart.
    case ',': case 0x3001: case 0xFF0C: return of(K::Comma);
    case '-': return of(K::Hyphen);
    case '[': return of(K::OpenSquare);
    case ']': return of(K::CloseSquare);
    case '(': return of(K::OpenParen);
    case ')': return of(K::CloseParen);
    case '{': return of(K::OpenBrace);
    case '}': return of(K::CloseBrace);
    case '#': return of(K::Hash);
    // The typographic apostrophe shares the kind of the straight one; only the source text still
    // shows which was written.
    case '\'': case 0x2019: return of(K::Apostrophe);
    case '%': return of(K::Percent);
    case '/': return of(K::Slash);
    case '\\': return of(K::Backslash);
    case '<': return of(K::LessThan);
    case '>': return of(K::GreaterThan);
    case '=': return of(K::Equals);
    case '*': return of(K::Asterisk);
    case '~': return of(K::Tilde);
    case '@': return of(K::At);
    case '^': return of(K::Caret);
    case '+': return of(K::Plus);
    case '|': return of(K::Pipe);
    case '_': return of(K::Underscore);
    case 0x00B4: return of(K::AcuteAccent);
    case '$': return money(Currency::Dollar);
    case 0x00A2: return money(Currency::Cent);
    case 0x20AC: return money(Currency::Euro);
    case 0x20BD: return money(Currency::Ruble);
    case 0x20BA: return money(Currency::Lira);
    case 0x00A3: return money(Currency::Pound);
    case 0x00A5: return money(Currency::Yen);
    case 0x0E3F: return money(Currency::Baht);
    case 0x20A9: return money(Currency::Won);
    case 0x20AD: return money(Currency::Kip);
    case 0x20B9: return money(Currency::Rupee);
    default: return std::nullopt;
  }
}

// An empty list gives false. A quote matches only an entry with the same twin, not just any quote.
bool Punctuation::is_any_of(std::initializer_list<Punctuation> list) const {
  for (const auto& p : list) {
    if (*this == p) return true;
  }
  return false;
}

bool Punctuation::operator==(const Punctuation& other) const {
  if (kind != other.kind) return false;
  // The twin is the index of the paired quote's token, so two unpaired quotes are equal, while
  // quotes paired with different tokens are not.
  if (kind == PunctKind::Quote) return twin == other.twin;
  // A dollar and a euro sign share a kind but are not equal.
  if (kind == PunctKind::Currency) return currency == other.currency;
  return true;
}

}  // namespace corvel
