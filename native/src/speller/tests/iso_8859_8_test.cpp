/*
 * Checks both conversions on whole strings, including the inputs that must give none.
 */
#include "speller/iso_8859_8.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

TEST(Iso88598, HebrewLettersBothWays) {
  // א is 0xE0 and ת 0xFA in ISO-8859-8.
  EXPECT_EQ(to_iso_8859_8("^שלום\n"), std::optional<std::string>("^\xF9\xEC\xE5\xED\n"));
  // The word comes back with 0xEE and with 0xED at its end: medial and final mem stay distinct
  // letters.
  EXPECT_EQ(from_iso_8859_8("& \xF9\xEC\xE5\xEE 1 0: \xF9\xEC\xE5\xED\n"), std::optional<std::string>("& שלומ 1 0: שלום\n"));
  EXPECT_EQ(to_iso_8859_8(""), std::optional<std::string>(""));
}

TEST(Iso88598, PointsAreLeftOutOtherScriptsFail) {
  EXPECT_EQ(to_iso_8859_8("שָׁלוֹם"), to_iso_8859_8("שלום"));
  EXPECT_EQ(to_iso_8859_8("سلام"), std::nullopt);
  EXPECT_EQ(to_iso_8859_8("\xFF"), std::nullopt);
}

TEST(Iso88598, UndefinedBytesFail) {
  // 0xF9 alone is a valid shin, so one undefined byte discards the good text before it.
  EXPECT_EQ(from_iso_8859_8("\xF9\xFF"), std::nullopt);
  EXPECT_EQ(from_iso_8859_8("ok \xFB"), std::nullopt);
}

}  // namespace
}  // namespace tessarel
