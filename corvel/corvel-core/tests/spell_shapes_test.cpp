/*
 * Checks how RuneMatcher reads its bracket patterns and which orthography flags a word gets from
 * its letters. The matcher cases go through parse first, whose result holds either a matcher or an
 * error text, and then try the matcher on a slice of chars. The flag cases compare whole bit sets
 * for a table of words, then look at the Roman numeral bit alone over a wider set of spellings.
 */
#include <gtest/gtest.h>

#include "corvel/core/spell/orthography.h"
#include "corvel/core/spell/rune/matcher.h"

namespace corvel {
namespace {

TEST(RuneMatcher, ConditionsMatchWholeWords) {
  auto vowel_y = RuneMatcher::parse("[^aeiou]y");
  ASSERT_TRUE(vowel_y);
  EXPECT_TRUE(vowel_y.value().matches(chars_from_str("ty")));
  EXPECT_FALSE(vowel_y.value().matches(chars_from_str("ay")));
  // The pattern has two elements, so a word of one char fails on length even though its "y" fits
  // the last element.
  EXPECT_FALSE(vowel_y.value().matches(chars_from_str("y")));
  EXPECT_TRUE(RuneMatcher::parse("").value().matches({}));
  EXPECT_TRUE(RuneMatcher::parse(".").value().matches(chars_from_str("é")));
  // An empty set admits no char, and its negation on the next line admits any.
  EXPECT_FALSE(RuneMatcher::parse("[]").value().matches(chars_from_str("a")));
  EXPECT_TRUE(RuneMatcher::parse("[^]").value().matches(chars_from_str("a")));
  EXPECT_TRUE(RuneMatcher::parse("[sxzh]").value().matches(chars_from_str("z")));
  EXPECT_FALSE(RuneMatcher::parse("e").value().matches(chars_from_str("E")));
  EXPECT_TRUE(RuneMatcher::parse("[[a]").value().matches(chars_from_str("[")));

  auto unclosed = RuneMatcher::parse("[aeiou");
  ASSERT_FALSE(unclosed);
  EXPECT_EQ(unclosed.error(), "Unmatched bracket at index: 0");
  EXPECT_EQ(RuneMatcher::parse("x[yz").error(), "Unmatched bracket at index: 1");
  EXPECT_EQ(RuneMatcher::parse("é[yz").error(), "Unmatched bracket at index: 2");  // a byte offset
}

TEST(Orthography, Flags) {
  struct Case {
    const char* word;
    OrthographyFlags flags;
  };
  // The bits are compared as a whole, so a flag too many fails as well as one missing: "mix" must
  // be both lowercase and a numeral, and "A" counts as all caps, not title case.
  for (const Case& c : {Case{"hello", orth::LOWERCASE}, Case{"Hello", orth::TITLECASE},
                        Case{"HELLO", orth::ALLCAPS}, Case{"iPhone", orth::LOWER_CAMEL},
                        Case{"McDonald", orth::UPPER_CAMEL}, Case{"A", orth::ALLCAPS},
                        Case{"ice cream", orth::LOWERCASE | orth::MULTIWORD},
                        Case{"don't", orth::LOWERCASE | orth::APOSTROPHE},
                        Case{"well-known", orth::LOWERCASE | orth::HYPHENATED}, Case{"1990", {}}, Case{"", {}},
                        Case{"mix", orth::LOWERCASE | orth::ROMAN_NUMERALS},
                        Case{"XIV", orth::ALLCAPS | orth::ROMAN_NUMERALS},
                        Case{"Élan", orth::TITLECASE}}) {
    EXPECT_EQ(orthography_flags(chars_from_str(c.word)).bits, c.flags.bits) << c.word;
  }
}

TEST(Orthography, RomanNumerals) {
  for (const char* yes : {"mcmxcix", "XIV", "mmmm", "i", "mix", "MMXXVI", "cd"}) {
    EXPECT_TRUE(orthography_flags(chars_from_str(yes)).contains(orth::ROMAN_NUMERALS)) << yes;
  }
  // "dim" has only numeral letters but in no valid order, and "Mc" would be 1100 if its case were
  // not mixed. Four m's pass above, five do not.
  for (const char* no : {"IIII", "vx", "Mc", "xm", "dim", "mmmmm", "iiv"}) {
    EXPECT_FALSE(orthography_flags(chars_from_str(no)).contains(orth::ROMAN_NUMERALS)) << no;
  }
}

}  // namespace
}  // namespace corvel
