#pragma once
// What a rule's table row expects of the lint group: each finding's span,
// kind, priority, message and suggested edits in order, and the check
// that compares them with what the group found.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "corvel/core/document/document.h"
#include "corvel/core/linting/lint.h"
#include "corvel/core/spell/word_metadata.h"

namespace corvel::testing {

/// One expected suggestion: its kind and its chars.
struct Edit {
  Suggestion::Kind kind;
  std::string text;
};
inline const Edit kRemove{Suggestion::Kind::Remove, ""};
inline Edit replace(std::string text) { return {Suggestion::Kind::ReplaceWith, std::move(text)}; }
inline Edit insert(std::string text) { return {Suggestion::Kind::InsertAfter, std::move(text)}; }

struct Expected {
  std::size_t start, end;
  LintKind kind;
  int priority;
  std::string message;
  std::vector<Edit> edits;
};

/// One text with the rule that is on and the findings it must give.
struct Row {
  const char* rule;
  std::string text;
  std::vector<Expected> lints;
  /// The dialect the row is checked in, where the rule asks for one.
  Dialect dialect = Dialect::American;
};

inline void PrintTo(const Row& row, std::ostream* out) { *out << row.rule << ": " << row.text; }

/// The findings, in order, against the expected ones; on a count that
/// differs, every finding found with the text it covers.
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

/// A lint whose span is the first occurrence of `at` in the row's text at
/// or after byte `from`.
struct ExpectedAt {
  std::string at;
  LintKind kind;
  int priority;
  std::string message;
  std::vector<Edit> edits;
  std::size_t from = 0;
};

/// One line per lint: its span, message and the text it covers.
inline std::string describe_lints(const std::vector<Lint>& lints, const Document& doc) {
  std::string all;
  for (const Lint& l : lints) all += l.span.debug() + " " + l.message + " «" + doc.span_text(l.span) + "»\n";
  return all;
}

/// Spans count chars; the rows are UTF-8.
inline std::size_t chars_before(const std::string& text, std::size_t byte) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < byte; ++i) n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
  return n;
}

inline void expect_lints_at(const std::vector<Lint>& actual, const std::string& text,
                            const std::vector<ExpectedAt>& expected, const Document& doc) {
  ASSERT_EQ(actual.size(), expected.size()) << describe_lints(actual, doc);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("lint " + std::to_string(i));
    const std::size_t start = text.find(expected[i].at, expected[i].from);
    ASSERT_NE(start, std::string::npos) << expected[i].at;
    const Span span(chars_before(text, start), chars_before(text, start + expected[i].at.size()));
    EXPECT_EQ(actual[i].span, span) << describe_lints(actual, doc);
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
