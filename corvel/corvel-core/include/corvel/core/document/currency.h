#pragma once
// How an amount of money is written for each currency sign: which side of
// the number the sign stands on, and whether a space parts them.

#include <string>

#include "corvel/core/base/result.h"
#include "corvel/core/document/number.h"
#include "corvel/core/document/punctuation.h"

namespace corvel {

/// Where a currency's sign goes relative to its amount.
struct CurrencyArrangement {
  Char sign;
  bool before;  // "$5" rather than "5¢"
  bool spaced;  // one space (U+0020) between sign and number: "¥ 5", "5 ₽"
};

/// The arrangement of every currency: dollar, euro, pound, kip and rupee
/// before with no space; yen and won before with a space; cent after with
/// no space; ruble, lira and baht after with a space.
CurrencyArrangement currency_arrangement(Currency currency);

/// The amount as it should be written: `format_number`'s text with the
/// sign placed and spaced as `currency_arrangement` says. Fails, with a
/// sentence, for a value that is not finite (a literal too large for a
/// double, such as "1e400" or a 400-digit number, reads as infinity) and
/// where `format_number` fails.
Result<std::string> format_currency_amount(Currency currency, const Number& amount);

}  // namespace corvel
