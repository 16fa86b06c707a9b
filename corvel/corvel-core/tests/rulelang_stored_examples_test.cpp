// The stored rules' behaviour that the rule list promises, one table row
// each, through the group's own run over documents whose words carry
// hand-set tags: spans in chars, suggestions in order, messages and kinds.

#include <gtest/gtest.h>

#include <deque>

#include "corvel/core/document/document.h"
#include "corvel/core/rulelang/stored_rules.h"
#include "corvel/core/spell/word_metadata_json.h"
#include "tagged_document.h"

namespace corvel {
namespace {

// The tags the rows' sentences need; every other word stays unknown.
const std::vector<std::pair<std::string, std::string>> kTags = {
    {"AVAILABLE", R"({"adjective": {}, "pos_tag": "ADJ"})"},
    {"available", R"({"adjective": {}, "pos_tag": "ADJ"})"},
    {"for", R"({"preposition": true, "pos_tag": "ADP"})"},
    {"the", R"({"determiner": {}, "pos_tag": "DET"})"},
    {"show", R"({"noun": {}, "pos_tag": "NOUN"})"},
    {"going", R"({"verb": {"verb_form": "PROGRESSIVE"}, "pos_tag": "VERB"})"},
};

struct Doc : testing::TaggedDocument {
  explicit Doc(std::string_view text) : TaggedDocument(text, kTags) {}
};

struct Row {
  const char* rule;
  const char* text;
  /// Each lint as "start-end: suggestion | suggestion", in text order.
  std::vector<std::string> lints;
  LintKind kind = LintKind::Miscellaneous;
  const char* message = "";
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.rule << ": " << r.text; }

std::string describe(const Lint& lint) {
  std::string out = std::to_string(lint.span.start) + "-" + std::to_string(lint.span.end) + ":";
  for (std::size_t i = 0; i < lint.suggestions.size(); ++i) {
    out += i == 0 ? " " : " | ";
    out += chars_to_string(lint.suggestions[i].chars);
  }
  return out;
}

class StoredRuleRows : public ::testing::TestWithParam<Row> {};

TEST_P(StoredRuleRows, Lint) {
  const Row& row = GetParam();
  LintGroup group = rulelang_rules_curated();
  const Doc d(row.text);
  const std::vector<Lint> lints = group.lints_by_rule(d.doc)[row.rule];
  std::vector<std::string> found;
  for (const Lint& lint : lints) {
    found.push_back(describe(lint));
    EXPECT_EQ(lint.priority, 31);
    EXPECT_EQ(lint.lint_kind, row.kind);
    EXPECT_EQ(lint.message, row.message);
  }
  EXPECT_EQ(found, row.lints);
}

INSTANTIATE_TEST_SUITE_P(
    Promised, StoredRuleRows,
    ::testing::Values(
        // No `let kind`: Miscellaneous; each replacement is offered.
        Row{"ToWorryAbout", "I don't want you to worried about it.", {"17-33: to worry about | too worried about"},
            LintKind::Miscellaneous, "Did you mean the progressive form?"},
        // The case of the matched text, letter by letter.
        Row{"AOkHyphen", "I am a ok with the plan.", {"5-9: a-ok"}, LintKind::Style,
            "Use `A-OK` when stating that something is acceptable or ready."},
        Row{"AOkHyphen", "It is A OK to proceed.", {"6-10: A-OK"}, LintKind::Style,
            "Use `A-OK` when stating that something is acceptable or ready."},
        Row{"OneHanded", "Our Two Handed lift completed the load.", {"4-14: One-Handed | Two-Handed"},
            LintKind::Punctuation,
            "Keep the numeral and 'handed' joined as a hyphenated modifier when they describe a noun."},
        // Capitals survive a replacement of another length.
        Row{"AllReady", "ALL READY AVAILABLE data arrived yesterday.", {"0-9: ALREADY"}, LintKind::Grammar,
            "Use `already` before adjectives instead of the two-word phrase."},
        Row{"AllOfASudden", "ALL THE SUDDEN THE ROOM WENT DARK.", {"0-14: ALL OF A SUDDEN"}, LintKind::Nonstandard,
            "Prefer the standard phrasing `all of a sudden`."},
        // Exact replacements keep their own case.
        Row{"AllThough", "ALL THOUGH the rules are set, we questioned them.", {"0-10: although"}, LintKind::Typo,
            "Merge `all` and `though` into the conjunction `although`."},
        Row{"NobelPeacePrize", "NOBLE PIECE PRICE stands out in the article.", {"0-17: Nobel Peace Prize"},
            LintKind::Typo, "Spell the name of the international peace award as Nobel Peace Prize."},
        // A replaced space takes no case from it.
        Row{"ArriveOnWeekday", "arrive SUN this time around.", {"6-7:  on "}, LintKind::Style,
            "Add 'on' after 'arrive' when it is immediately followed by a weekday."},
        // Whole words only.
        Row{"SimilarLike", "This word similarlike is unusual.", {}, LintKind::Usage},
        Row{"SimilarLike", "His similar likeness is uncanny.", {}, LintKind::Usage},
        Row{"NobelPeacePrize", "Stories mention the Noble Peace Prizes across years.", {}, LintKind::Typo},
        // Context decides the match but is not replaced.
        Row{"AllReady", "Are you all ready for the show?", {}, LintKind::Grammar},
        Row{"AllReady", "The device is all ready available in Korea.", {"14-23: already"}, LintKind::Grammar,
            "Use `already` before adjectives instead of the two-word phrase."},
        // A space in a pattern needs white space in the text.
        Row{"HowMach", "Now that we know how match() works, let's refactor.", {}, LintKind::Typo},
        Row{"DuringAges", "During ages: 35 to 40, we recorded the decline.", {}, LintKind::Usage},
        // One rule, two lints in one sentence.
        Row{"MissingDeterminer", "The child dropped glass on floor.",
            {"17-18:  the  |  a  |  an ", "26-27:  the  |  a  |  an "}, LintKind::Grammar,
            "Add a determiner before this noun phrase."},
        // Each text sees its own named expressions.
        Row{"ImitateFrom", "They imitate the rhythm from their mentor.", {"24-28: of"}, LintKind::Usage,
            "Use `of` with `imitate` when naming the source you copy."},
        Row{"ClickThroughRate", "The click through rate improved.", {"4-17: click-through | view-through"},
            LintKind::Punctuation,
            "Keep the metric modifier bonded so the compound explicitly names the analytics signal."},
        Row{"RallyToReally", "It is rally going to happen.", {"6-11: really"}, LintKind::Typo,
            "Replace `rally` with `really` whenever a form of `be` introduces a progressive verb."}));

}  // namespace
}  // namespace corvel
