/*
 * Matches a number below one hundred spelled out in words, either as one word ("seven", "twelve",
 * "forty") or as a tens word joined to a unit ("twenty-one", "twenty one"). The constructor builds
 * both alternatives from the word tables once, and run passes each request on to that pair.
 */
#include "corvel/core/expr/spelled_number_expr.h"

#include "corvel/core/expr/sequence.h"

namespace corvel {
namespace {

constexpr std::string_view kZero = "zero";
constexpr std::string_view kUnits[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
constexpr std::string_view kTeens[] = {"ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                       "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::string_view kTens[] = {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

template <std::size_t N>
void add_all(WordSet& set, const std::string_view (&words)[N]) {
  for (std::string_view word : words) set.add(word);
}

std::vector<ExprBox> single_or_compound() {
  WordSet single;
  single.add(kZero);
  add_all(single, kUnits);
  add_all(single, kTeens);
  add_all(single, kTens);
  // The tens words go into both alternatives: "forty" alone is a single word, while "forty two"
  // needs it as the first step of the compound. Teens stay out of the compound.
  WordSet tens;
  add_all(tens, kTens);
  WordSet units;
  add_all(units, kUnits);
  ExprSequence compound;
  compound.then(std::move(tens)).then_whitespace_or_hyphen().then(std::move(units));
  // The compound comes second: on a tie the later alternative wins.
  return alternatives_pair(box(std::move(single)), box(std::move(compound)));
}

}  // namespace

SpelledNumberExpr::SpelledNumberExpr() : either_(single_or_compound()) {}

std::optional<TokenSpan> SpelledNumberExpr::run(std::size_t cursor, TokenSlice tokens, CharSlice source) const {
  if (tokens.empty()) return std::nullopt;
  return either_.run(cursor, tokens, source);
}

}  // namespace corvel
