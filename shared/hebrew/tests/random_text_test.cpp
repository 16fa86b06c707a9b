// Random mixes of Hebrew letters, points, Latin letters, characters above
// U+FFFF, marks and spaces: every finding lies inside the text as counted in
// characters, the list is sorted, and each finding has exactly one
// suggestion.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "hebrew/check.h"
#include "hebrew/words.h"

namespace tessarel::hebrew {
namespace {

TEST(RandomText, FindingsLieInsideSortedWithOneSuggestion) {
  const std::u32string pieces[] = {
      U"א", U"ב", U"כ", U"ך", U"מ", U"ם", U"נ", U"ן", U"פ", U"ף", U"צ", U"ץ", U"ש", U"ל", U"ו", U"ה",
      U"\u05B0", U"\u05B8", U"\u05BC", U"\u05C1", U"\u05BE", U"\u05F3", U"\u05F4", U"\"", U"'", U"-",
      U"a", U"Z", U"7", U"é", U"\U0001F600", U"\U00010900", U" ", U" ", U"  ", U"\t", U".", U",", U"?",
      U"שלוש ", U"ספרים", U"הספרים", U"שלושה ", U"מאה ", U"ו",
  };
  std::mt19937 random(20261215);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 3000; ++round) {
    std::u32string text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    const std::string utf8 = to_utf8(text);
    const auto findings = check(utf8);
    for (std::size_t i = 0; i < findings.size(); ++i) {
      const HebrewFinding& f = findings[i];
      ASSERT_LT(f.from, f.to) << utf8;
      ASSERT_LE(f.to, text.size()) << utf8;
      ASSERT_EQ(f.suggestions.size(), 1u) << utf8;
      if (i > 0) {
        ASSERT_LE(findings[i - 1].from, f.from) << utf8;
      }
    }
  }
}

}  // namespace
}  // namespace tessarel::hebrew
