// The be-agreement rule's rows that turn on part-of-speech tags and
// noun-phrase marks, run through the real word list, tagger and chunker
// (the same rows run with hand-set marks beside the rule's other tests).
// Each row also names the marks it turns on, so a row that stops passing
// says whether the rule or the tagger changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/pronoun_inflection_be.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/tools/new_document.h"
#include "test_util.h"
#include "word_marks.h"

namespace corvel {
namespace {

struct Row {
  const char* text;
  /// "text/TAG/np" or "text/TAG/-" of the words the row turns on.
  std::vector<std::string> marks;
  /// The verb's span and the form offered; none when nothing is found.
  std::optional<std::pair<Span, std::string>> lint;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.text; }

using testing::word_marks;

class PronounInflectionBeTagged : public ::testing::TestWithParam<Row> {};

TEST_P(PronounInflectionBeTagged, ThroughTheTaggerAndChunker) {
  const Row& row = GetParam();
  const Document doc = new_document(row.text, *MutableDictionary::shared_curated());
  const std::vector<std::string> marks = word_marks(doc);
  for (const std::string& mark : row.marks)
    EXPECT_NE(std::find(marks.begin(), marks.end(), mark), marks.end()) << mark << " not among the document's marks";

  LintGroup group = LintGroup::new_empty();
  group.insert_expr_linter("PronounInflectionBe", std::make_unique<PronounInflectionBe>());
  group.settings.set_rule("PronounInflectionBe", true);
  const std::vector<Lint> lints = group.lint(doc);
  if (!row.lint) {
    EXPECT_TRUE(lints.empty()) << doc.span_text(lints.front().span);
    return;
  }
  ASSERT_EQ(lints.size(), 1u);
  EXPECT_EQ(lints[0].span, row.lint->first);
  EXPECT_EQ(lints[0].lint_kind, LintKind::Agreement);
  EXPECT_EQ(lints[0].priority, 30);
  EXPECT_EQ(lints[0].message, "Make the verb agree with its subject.");
  ASSERT_EQ(lints[0].suggestions.size(), 1u);
  EXPECT_EQ(chars_to_string(lints[0].suggestions[0].chars), row.lint->second);
}

const Row kRows[] = {
    // The subject tagged PRON at the start of a chunk.
    {"They is happy.", {"They/PRON/np"}, {{Span(5, 7), "are"}}},
    {"I were late.", {"I/PRON/np"}, {{Span(2, 6), "was"}}},
    {"Late, they is happy.", {"they/PRON/np"}, {{Span(11, 13), "are"}}},
    // A word of a noun phrase, itself tagged PRON, before the subject.
    {"Both of them they is happy.", {"them/PRON/np", "they/PRON/np"}, {{Span(18, 20), "are"}}},
    // The word before "they" is in a noun phrase but tagged DET: the PRON
    // guard on the first token refuses it.
    {"Yesterday all they is happy.", {"all/DET/np"}, std::nullopt},
    // Neither at the start of the chunk nor after a noun-phrase word.
    {"He said that they is happy.", {"that/SCONJ/-"}, std::nullopt},
    // The walk ahead passes over "a" and stops on the noun.
    {"Yesterday he are a doctor.", {"he/PRON/np"}, std::nullopt},
    {"They are happy.", {"They/PRON/np"}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, PronounInflectionBeTagged, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return testing::case_name(info.index, info.param.text);
                         });

}  // namespace
}  // namespace corvel
