// The part-of-speech step's tag test, and a rule built from a rule text
// run as a whole-document rule clause by clause.

#include <gtest/gtest.h>

#include "corvel/core/expr/step.h"
#include "corvel/core/linting/expr_linter.h"
#include "corvel/core/rulelang/rule_linter.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

struct TagCase {
  const char* name;
  const char* text;  // the step runs at its first token
  const char* metadata;  // of the first word, or null for an unknown word
  bool in_set;  // of NOUN and PROPN
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class PosTagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(PosTagTest, NounOrProperNoun) {
  const TagCase& c = GetParam();
  std::vector<std::pair<std::string, std::string>> metadata;
  if (c.metadata) metadata.emplace_back(testing::split(c.text, ' ')[0], c.metadata);
  const testing::TaggedDocument d(c.text, metadata);
  const TokenSlice tokens = d.doc.tokens();
  const PosTagSet nouns{UPOS::NOUN, UPOS::PROPN};
  const PosTagSet not_nouns = PosTagSet::not_in({UPOS::NOUN, UPOS::PROPN});
  EXPECT_EQ(nouns.run(0, tokens, d.doc.source()).has_value(), c.in_set);
  // The negated step takes any one token the set does not.
  EXPECT_EQ(not_nouns.run(0, tokens, d.doc.source()).has_value(), !c.in_set);
  // Neither form matches past the last token.
  EXPECT_FALSE(nouns.run(tokens.size(), tokens, d.doc.source()));
  EXPECT_FALSE(not_nouns.run(tokens.size(), tokens, d.doc.source()));
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, PosTagTest,
    ::testing::Values(TagCase{"ProperNoun", "Paris is far", R"({"noun": {"is_proper": true}, "pos_tag": "PROPN"})",
                              true},
                      TagCase{"Noun", "cats sleep", R"({"noun": {}, "pos_tag": "NOUN"})", true},
                      TagCase{"OtherTag", "run home", R"({"verb": {}, "pos_tag": "VERB"})", false},
                      TagCase{"MetadataWithoutTag", "cats sleep", R"({"noun": {}})", false},
                      TagCase{"UnknownWord", "zzxq sleeps", nullptr, false},
                      TagCase{"Punctuation", ", then", nullptr, false}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

std::unique_ptr<RuleLangLinter> compiled(std::string_view text) {
  auto built = rulelang_linter_from_text(text);
  EXPECT_TRUE(built);
  return built ? std::move(built).value() : nullptr;
}

constexpr const char* kDoubledA =
    "expr main a a\nlet message \"Doubled article.\"\nlet description \"Flags a doubled a.\"\nlet becomes \"a\"\n";

TEST(CompiledRuleAsDocumentRule, EmptyDocumentAndDescription) {
  ExprLinterAdapter rule(compiled(kDoubledA), ExprScope::Clause);
  EXPECT_TRUE(rule.lint(Document::from_phrase("")).empty());
  EXPECT_EQ(rule.description(), "Flags a doubled a.");
}

// Matches are taken clause by clause, left to right, and one that starts
// inside the previous one is passed over; a match never spans a comma.
TEST(CompiledRuleAsDocumentRule, ClausesAndOverlaps) {
  struct Case {
    const char* text;
    std::vector<Span> spans;
  };
  ExprLinterAdapter rule(compiled(kDoubledA), ExprScope::Clause);
  for (const Case& c : std::vector<Case>{
           {"a a a", {Span(0, 3)}},
           {"a a a a", {Span(0, 3), Span(4, 7)}},
           {"a, a", {}},
           {"see a a! Then a a", {Span(4, 7), Span(14, 17)}},
       }) {
    SCOPED_TRACE(c.text);
    std::vector<Span> spans;
    for (const Lint& lint : rule.lint(Document::from_phrase(c.text))) {
      EXPECT_EQ(lint.message, "Doubled article.");
      EXPECT_EQ(lint.priority, kRuleLangPriority);
      spans.push_back(lint.span);
    }
    EXPECT_EQ(spans, c.spans);
  }
}

}  // namespace
}  // namespace corvel
