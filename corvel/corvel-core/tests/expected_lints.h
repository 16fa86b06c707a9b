#pragma once
// What a table row of a rule test expects of each lint: its span, kind,
// priority, message and suggestions in order; and the comparison that
// names every lint found when the count is wrong.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvel/core/document/document.h"
#include "corvel/core/linting/lint.h"

namespace corvel::testing {

struct Edit {
  Suggestion::Kind kind;
  std::string text;
};
inline const Edit kRemove{Suggestion::Kind::Remove, ""};
inline Edit replace(const char* text) { return {Suggestion::Kind::ReplaceWith, text}; }
inline Edit insert(const char* text) { return {Suggestion::Kind::InsertAfter, text}; }

struct Expected {
  std::size_t start, end;
  LintKind kind;
  int priority;
  std::string message;
  std::vector<Edit> edits;
};

inline void expect_lints(const std::vector<Lint>& actual, const std::vector<Expected>& expected, const Document& doc) {
  ASSERT_EQ(actual.size(), expected.size()) << [&] {
    std::string all;
    for (const Lint& l : actual) all += l.span.debug() + " " + l.message + " «" + doc.span_text(l.span) + "»\n";
    return all;
  }();
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("lint " + std::to_string(i));
    EXPECT_EQ(actual[i].span, Span(expected[i].start, expected[i].end));
    EXPECT_EQ(actual[i].lint_kind, expected[i].kind);
    EXPECT_EQ(actual[i].priority, expected[i].priority);
    EXPECT_EQ(actual[i].message, expected[i].message);
    ASSERT_EQ(actual[i].suggestions.size(), expected[i].edits.size());
    for (std::size_t k = 0; k < expected[i].edits.size(); ++k) {
      EXPECT_EQ(actual[i].suggestions[k].kind, expected[i].edits[k].kind);
      EXPECT_EQ(chars_to_string(actual[i].suggestions[k].chars), expected[i].edits[k].text);
    }
  }
}

}  // namespace corvel::testing
