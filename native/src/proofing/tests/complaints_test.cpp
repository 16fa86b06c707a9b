// Findings as the page receives them: replacement texts, the case of a
// suggestion for a single flagged capital, and positions in chars.

#include "proofing/complaints.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

TEST(FitSuggestionCase, OnlyAnAllCapitalSuggestionForOneCapitalChanges) {
  struct Case {
    const char* flagged;
    const char* suggestion;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"A", "AN", "An"},          // the reason for the rule
      {"A", "An", "An"},          // holds a small letter already
      {"A", "an", "an"},
      {"A", "N", "N"},            // one char
      {"a", "AN", "AN"},          // the flagged char is small
      {"An", "AN", "AN"},         // two flagged chars
      {"1", "AN", "AN"},          // not a letter
      {"É", "ÉTÉ", "Été"},        // capitals past U+00C0
      {"A", "ΣΟΦΙΑ", "Σοφια"},    // full lower-casing; Σ keeps its place as the first char
      {"A", "A.M.", "A.m."},      // marks are neither case
      {"A", "AǅB", "Aǆb"},        // a title-case letter is not lower case
      {"A", "Aª", "Aª"},          // U+00AA has the Lowercase property
      {"A", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fit_suggestion_case(c.suggestion, corvel::chars_from_str(c.flagged)), c.expected)
        << c.flagged << " / " << c.suggestion;
  }
}

TEST(ComplaintsFromLints, EachSuggestionKindIsAFullReplacement) {
  const corvel::Document document = corvel::Document::from_phrase("😀 A word here");
  corvel::Lint lint;
  lint.span = corvel::Span(2, 3);  // "A", after the emoji and its space
  lint.lint_kind = corvel::LintKind::WordChoice;
  lint.message = "Use “an”.";
  lint.suggestions = {corvel::Suggestion::replace_with(corvel::chars_from_str("AN")),
                      corvel::Suggestion::insert_after(corvel::chars_from_str("n")),
                      corvel::Suggestion::remove()};
  const std::vector<Complaint> complaints = complaints_from_lints({lint}, document);
  ASSERT_EQ(complaints.size(), 1u);
  const Complaint& c = complaints[0];
  EXPECT_EQ(c.from, 2u);
  EXPECT_EQ(c.to, 3u);
  EXPECT_EQ(c.message, "Use “an”.");
  EXPECT_EQ(c.kind, "WordChoice");
  EXPECT_TRUE(c.args.empty());
  EXPECT_EQ(c.suggestions, (std::vector<std::string>{"An", "An", ""}));
}

TEST(ComplaintsFromLints, KeepsTheLintsOrder) {
  const corvel::Document document = corvel::Document::from_phrase("one two three");
  std::vector<corvel::Lint> lints(3);
  lints[0].span = corvel::Span(8, 13);
  lints[1].span = corvel::Span(0, 3);
  lints[2].span = corvel::Span(0, 3);  // the same span twice stays twice
  std::vector<std::uint64_t> starts;
  for (const Complaint& c : complaints_from_lints(lints, document)) starts.push_back(c.from);
  EXPECT_EQ(starts, (std::vector<std::uint64_t>{8, 0, 0}));
}

}  // namespace
}  // namespace tessarel
