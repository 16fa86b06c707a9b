/*
 * Checks that a lint kind is found by its exact name, so that other case or a stray space gives
 * nullopt, and that streaming a kind writes that same bare name.
 */
#include "corvel/core/linting/linter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvel {
namespace {

TEST(LintKindNames, FromNameAndDisplay) {
  EXPECT_EQ(lint_kind_from_name("Typo"), LintKind::Typo);
  EXPECT_EQ(lint_kind_from_name("WordChoice"), LintKind::WordChoice);
  EXPECT_EQ(lint_kind_from_name("Agreement"), LintKind::Agreement);
  for (const char* bad : {"typo", "Word Choice", "", "WordChoice "}) EXPECT_EQ(lint_kind_from_name(bad), std::nullopt) << bad;
  std::ostringstream out;
  out << LintKind::WordChoice << "," << LintKind::BoundaryError;
  EXPECT_EQ(out.str(), "WordChoice,BoundaryError");
}

}  // namespace
}  // namespace corvel
