#pragma once
// The kinds of punctuation tokens.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "corvel/core/base/chars.h"

namespace corvel {

enum class Currency : std::uint8_t { Dollar, Cent, Euro, Ruble, Lira, Pound, Yen, Baht, Won, Kip, Rupee };

enum class PunctKind : std::uint8_t {
  DegreeSign, Ellipsis, EnDash, EmDash, Ampersand, Period, Exclamation, QuestionMark, Colon, Semicolon,
  Quote, Comma, Hyphen, OpenSquare, CloseSquare, OpenParen, CloseParen, OpenBrace, CloseBrace, Hash,
  Apostrophe, Percent, Slash, Backslash, LessThan, GreaterThan, Equals, Asterisk, Tilde, At, Caret, Plus,
  Currency, Pipe, Underscore, AcuteAccent,
};

/// A punctuation value: its kind, and for `Quote` the token index of its
/// twin, for `Currency` the currency.
struct Punctuation {
  PunctKind kind = PunctKind::Period;
  /// `Quote` only: the index of the paired quote in the token list.
  std::optional<std::size_t> twin;
  /// `Currency` only.
  Currency currency = Currency::Dollar;

  static constexpr Punctuation of(PunctKind k) { return Punctuation{k, std::nullopt, Currency::Dollar}; }
  static constexpr Punctuation quote(std::optional<std::size_t> twin = std::nullopt) {
    return Punctuation{PunctKind::Quote, twin, Currency::Dollar};
  }
  static constexpr Punctuation money(Currency c) { return Punctuation{PunctKind::Currency, std::nullopt, c}; }

  /// The punctuation of a char; never `Quote` (the lexer makes quotes);
  /// none for the backtick and every other char.
  static std::optional<Punctuation> from_char(Char c);
  /// Whether this value equals one of the listed values.
  bool is_any_of(std::initializer_list<Punctuation> list) const;

  /// Kind, and the twin for quotes, the currency for currency signs.
  bool operator==(const Punctuation& other) const;
};

/// The name of a punctuation kind as the engine writes it, in rule dumps and
/// token dumps alike: the enumerator's own name ("OpenSquare").
std::string_view punct_kind_name(PunctKind kind);

}  // namespace corvel
