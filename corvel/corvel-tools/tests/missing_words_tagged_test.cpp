// The missing-preposition and missing infinitive-marker rules' rows that
// turn on part-of-speech tags and noun-phrase marks, run through the real
// word list, tagger and chunker (the same texts run with hand-set marks
// beside the rules' other tests). Each row names the marks it turns on, so
// a row that stops passing says whether the rule or the tagger changed;
// rows whose real marks give another outcome than the hand-set ones say so.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/missing_to.h"
#include "corvel/core/linting/prepositions.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/tools/new_document.h"
#include "test_util.h"
#include "word_marks.h"

namespace corvel {
namespace {

struct Row {
  const char* rule;
  const char* text;
  /// "text/TAG/np" or "text/TAG/-" of the words the row turns on.
  std::vector<std::string> marks;
  /// The span of the finding; none when nothing is found.
  std::optional<Span> lint;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.rule << ": " << row.text; }

using testing::word_marks;

std::string joined(const std::vector<std::string>& marks) {
  std::string out;
  for (const std::string& mark : marks) out += mark + " ";
  return out;
}

class MissingWordsTagged : public ::testing::TestWithParam<Row> {};

TEST_P(MissingWordsTagged, ThroughTheTaggerAndChunker) {
  const Row& row = GetParam();
  const Document doc = new_document(row.text, *MutableDictionary::shared_curated());
  const std::vector<std::string> marks = word_marks(doc);
  for (const std::string& mark : row.marks)
    EXPECT_NE(std::find(marks.begin(), marks.end(), mark), marks.end())
        << mark << " not among the document's marks: " << joined(marks);

  LintGroup group = LintGroup::new_empty();
  group.insert_expr_linter("MissingPreposition", std::make_unique<MissingPreposition>());
  group.insert_expr_linter("MissingTo", std::make_unique<MissingTo>());
  LintGroupSettings::set_all(group, RuleState::Off);
  group.settings.set_rule(row.rule, true);
  const std::vector<Lint> lints = group.lint(doc);
  if (!row.lint) {
    EXPECT_TRUE(lints.empty()) << doc.span_text(lints.front().span) << " with " << joined(marks);
    return;
  }
  ASSERT_EQ(lints.size(), 1u) << joined(marks);
  EXPECT_EQ(lints[0].span, *row.lint);
}

const Row kRows[] = {
    {"MissingPreposition", "He is good math.", {"He/PRON/np", "is/AUX/-", "good/ADJ/np", "math/NOUN/np"}, Span(3, 6)},
    {"MissingPreposition", "He is good math", {"He/PRON/np", "is/AUX/-", "good/ADJ/np", "math/NOUN/np"}, Span(3, 6)},
    {"MissingPreposition",
     "The boy is good math.",
     {"The/DET/np", "boy/NOUN/np", "is/AUX/-", "good/ADJ/np", "math/NOUN/np"},
     Span(4, 8)},
    {"MissingPreposition", "He is good math at school.", {"math/NOUN/np", "at/ADP/-"}, std::nullopt},
    {"MissingPreposition", "Some boy is good math.", {"Some/DET/np", "boy/NOUN/np"}, std::nullopt},
    {"MissingTo", "I need talk to her.", {"need/VERB/-", "talk/VERB/-"}, Span(2, 6)},
    // The tagger reads "go" after an adjective as a noun, so the list of
    // words taking a tagged verb does not match: not flagged here.
    {"MissingTo", "She was ready go.", {"ready/ADJ/-", "go/NOUN/-"}, std::nullopt},
    {"MissingTo", "She was READY go.", {"READY/ADJ/-", "go/NOUN/-"}, std::nullopt},
    // "need" tagged NOUN: cleared by its tag as well as by "the".
    {"MissingTo", "the need go.", {"need/NOUN/np", "go/VERB/-"}, std::nullopt},
    {"MissingTo", "so eager go.", {"eager/ADJ/-", "go/NOUN/-"}, std::nullopt},
    {"MissingTo", "quite ready go.", {"ready/ADJ/-", "go/NOUN/-"}, std::nullopt},
    {"MissingTo", "rather want go.", {"want/VERB/-", "go/VERB/-"}, std::nullopt},
    {"MissingTo", "Prepare go now.", {"Prepare/VERB/-", "go/VERB/-"}, std::nullopt},
    {"MissingTo", "Done. Prepare go now.", {"Prepare/VERB/-", "go/VERB/-"}, std::nullopt},
    {"MissingTo", "We prepare go now.", {"prepare/VERB/-", "go/VERB/-"}, Span(3, 10)},
    {"MissingTo", "They prepared go.", {"prepared/VERB/-", "go/VERB/-"}, Span(5, 13)},
    {"MissingTo", "It was newly prepared go.", {"prepared/VERB/-", "go/VERB/-"}, std::nullopt},
    {"MissingTo", "I need help.", {"need/VERB/-", "help/VERB/-"}, std::nullopt},
    {"MissingTo", "I need Mark.", {"need/VERB/-", "Mark/NOUN/np"}, std::nullopt},
    // "needs" tagged VERB after the modal: cleared by "must" alone.
    {"MissingTo", "They must needs go.", {"needs/VERB/-", "go/VERB/-"}, std::nullopt},
    {"MissingTo", "They want Mark home.", {"want/VERB/-", "Mark/NOUN/np"}, Span(5, 9)},
    // "Mark" is tagged NOUN, not PROPN, so a quotation or comma before the
    // trigger does not clear it: flagged here, unlike with hand-set tags.
    {"MissingTo", "“Fine,” want Mark home.", {"want/VERB/-", "Mark/NOUN/np"}, Span(8, 12)},
    {"MissingTo", "Fine, want Mark home.", {"want/VERB/-", "Mark/NOUN/np"}, Span(6, 10)},
    {"MissingTo", "I want cook.", {"want/VERB/-", "cook/NOUN/-"}, Span(2, 6)},
    // The chunker leaves "cook" after "want" out of a noun phrase, so the
    // determiner before the trigger does not clear it: flagged here, unlike
    // with hand-set marks (and rightly: "want to cook").
    {"MissingTo", "The chefs they want cook.", {"want/VERB/-", "cook/NOUN/-"}, Span(15, 19)},
    {"MissingTo", "to want cook.", {"want/VERB/-", "cook/NOUN/np"}, std::nullopt},
    {"MissingTo", "The chefs, they want cook.", {"want/VERB/-", "cook/NOUN/-"}, Span(16, 20)},
    {"MissingTo", "the Kim’s want cook.", {"want/VERB/-", "cook/NOUN/np"}, Span(10, 14)},
    {"MissingTo", "the Kim's want cook.", {"want/VERB/-", "cook/NOUN/np"}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, MissingWordsTagged, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.rule) + "_" + testing::case_name(info.index, info.param.text);
                         });

}  // namespace
}  // namespace corvel
