/*
 * Writes an amount with its currency sign. `currency_arrangement` gives the sign, its side and
 * whether a space parts it from the number; `format_currency_amount` joins these to the text from
 * `format_number`.
 */
#include "corvel/core/document/currency.h"

#include <cmath>

namespace corvel {

CurrencyArrangement currency_arrangement(Currency currency) {
  switch (currency) {
    case Currency::Dollar: return {U'$', true, false};
    case Currency::Euro: return {U'\u20AC', true, false};
    case Currency::Pound: return {U'\u00A3', true, false};
    case Currency::Kip: return {U'\u20AD', true, false};
    case Currency::Rupee: return {U'\u20B9', true, false};
    case Currency::Yen: return {U'\u00A5', true, true};
    case Currency::Won: return {U'\u20A9', true, true};
    case Currency::Cent: return {U'\u00A2', false, false};
    case Currency::Ruble: return {U'\u20BD', false, true};
    case Currency::Lira: return {U'\u20BA', false, true};
    case Currency::Baht: return {U'\u0E3F', false, true};
  }
  return {U'$', true, false};  // not reached: every currency is listed
}

Result<std::string> format_currency_amount(Currency currency, const Number& amount) {
  // "inf" or "nan" beside a sign is no amount anyone wrote.
  if (!std::isfinite(amount.value)) return fail("The amount is not a finite number.");
  Result<std::string> number = format_number(amount);
  // A failure of the number formatting, such as too large a precision, is passed on unchanged.
  if (!number) return number;
  const CurrencyArrangement a = currency_arrangement(currency);
  const std::string sign = chars_to_string(CharSlice(&a.sign, 1));
  const std::string gap = a.spaced ? " " : "";
  // With value 5 and precision 2, yen gives "¥ 5.00" (before, spaced) and cent "5.00¢" (after, no
  // gap).
  return a.before ? sign + gap + number.value() : number.value() + gap + sign;
}

}  // namespace corvel
