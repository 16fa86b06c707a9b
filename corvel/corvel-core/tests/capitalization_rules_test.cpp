#include <gtest/gtest.h>

#include "corvel/core/linting/sentence_capitalization.h"
#include "corvel/core/linting/use_title_case.h"
#include "fixture_dictionary.h"

namespace corvel {
namespace {

using testing::document_with;

std::shared_ptr<MutableDictionary> sentence_fixture() {
  return testing::fixture_dictionary({
      {"the", ""},   {"cat", "n"},   {"sat", "v"},    {"on", ""},     {"mat", "n"},    {"it", "r"},
      {"was", "v"},  {"happy", ""},  {"quick", ""},   {"brown", ""},  {"fox", "n"},    {"jumped", "v"},
      {"over", ""},  {"dogs", "n"},  {"cats", "n"},   {"eBay", "n"},  {"sells", "v"},  {"paris", "n"},
      {"Paris", "p"}, {"éclair", "n"}, {"o'Neill", "n"}, {"i", "r"},
  });
}

struct Flag {
  const char* word;
  Span span;
  const char* replacement;
};

struct SentenceCase {
  const char* name;
  const char* text;
  std::vector<Flag> expected;
};

// Cases print by name, not as raw bytes.
void PrintTo(const SentenceCase& c, std::ostream* out) { *out << c.name; }

class SentenceCapitalizationCases : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(SentenceCapitalizationCases, Lints) {
  const SentenceCase& c = GetParam();
  auto dict = sentence_fixture();
  SentenceCapitalization rule(dict);
  const Document doc = document_with(c.text, *dict);
  const std::vector<Lint> lints = rule.lint(doc);
  ASSERT_EQ(lints.size(), c.expected.size()) << c.text;
  for (std::size_t i = 0; i < lints.size(); ++i) {
    EXPECT_EQ(doc.span_text(lints[i].span), c.expected[i].word);
    EXPECT_EQ(lints[i].span, c.expected[i].span);
    EXPECT_EQ(lints[i].message, "This sentence does not start with a capital letter");
    EXPECT_EQ(lints[i].lint_kind, LintKind::Capitalization);
    EXPECT_EQ(lints[i].priority, 31);
    ASSERT_EQ(lints[i].suggestions.size(), 1u);
    EXPECT_EQ(chars_to_string(lints[i].suggestions[0].chars), c.expected[i].replacement);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SentenceCapitalizationCases,
    ::testing::Values(
        SentenceCase{"TwoSentences", "the cat sat on the mat. it was happy.",
                     {{"the", Span(0, 3), "The"}, {"it", Span(24, 26), "It"}}},
        // One sentence of four words: a title or caption, not looked at.
        SentenceCase{"ShortSingleSentence", "the quick fox jumped", {}},
        // Six words in one clause make it prose.
        SentenceCase{"LongSingleSentence", "the quick brown fox jumped over", {{"the", Span(0, 3), "The"}}},
        // A comma ends a clause: two clauses of three words stay short.
        SentenceCase{"ShortClauses", "the quick fox, jumped over dogs", {}},
        // Paragraphs are judged one by one.
        SentenceCase{"ShortParagraphThenProse", "the quick fox jumped\n\nthe cat sat. it was happy.",
                     {{"the", Span(22, 25), "The"}, {"it", Span(35, 37), "It"}}},
        // A sentence of nouns only has no verb; a sentence starting with a
        // number, a quote or a capital is left alone.
        SentenceCase{"NoVerb", "cats dogs. the cat sat.", {{"the", Span(11, 14), "The"}}},
        SentenceCase{"StartsWithNumber", "3 cats sat. the cat sat.", {{"the", Span(12, 15), "The"}}},
        SentenceCase{"StartsWithQuote", "\"the cat sat.\" The cat sat.", {}},
        SentenceCase{"StartsCapitalized", "The cat sat. It was happy.", {}},
        // A stored spelling with an inner capital is a name that opens in
        // lower case; one whose capital comes only after an apostrophe is not.
        SentenceCase{"InnerCapital", "eBay sells cats. the cat sat.", {{"the", Span(17, 20), "The"}}},
        SentenceCase{"CapitalAfterApostrophe", "o'Neill cats sat. it sat.",
                     {{"o'Neill", Span(0, 7), "O'Neill"}, {"it", Span(18, 20), "It"}}},
        // A non-ASCII lower-case letter is flagged; its suggestion keeps it.
        SentenceCase{"NonAsciiStart", "éclair cats sat. it sat.",
                     {{"éclair", Span(0, 6), "éclair"}, {"it", Span(17, 19), "It"}}},
        // A word the dictionary lacks is flagged like any other.
        SentenceCase{"UnknownWord", "zorbs sat on cats. it sat.",
                     {{"zorbs", Span(0, 5), "Zorbs"}, {"it", Span(19, 21), "It"}}}),
    [](const ::testing::TestParamInfo<SentenceCase>& info) { return std::string(info.param.name); });

TEST(SentenceCapitalization, ProperNounStartIsNotFlagged) {
  // "paris" is stored in lower case too, but this dictionary marks the
  // token's record as a proper noun.
  auto dict = sentence_fixture();
  DictWordMetadata proper;
  proper.noun = NounData{};
  proper.noun->is_proper = true;
  dict->add_word("zed", proper);
  DictWordMetadata verb;
  verb.verb = VerbData{};
  dict->add_word("runs", verb);
  SentenceCapitalization rule(dict);
  EXPECT_TRUE(rule.lint(document_with("zed runs. zed runs.", *dict)).empty());
}

TEST(SentenceCapitalization, Description) {
  EXPECT_EQ(SentenceCapitalization(sentence_fixture()).description(),
            "The opening word of a sentence should almost always be capitalized.");
}

Document heading_document(std::string_view text, const Dictionary& dict) {
  Document doc = document_with(text, dict);
  doc.tokens_mut().insert(doc.tokens_mut().begin(), Token{Span(0, 0), TokenKind::of(TokenTag::HeadingStart)});
  return doc;
}

TEST(UseTitleCase, FlagsHeadingsNotInTitleCase) {
  auto dict = MutableDictionary::shared_curated();
  UseTitleCaseLinter rule(dict);
  EXPECT_TRUE(rule.lint(heading_document("The State of the Art", *dict)).empty());

  const Document doc = heading_document("the state of the art\n\nsome text follows", *dict);
  const std::vector<Lint> lints = rule.lint(doc);
  ASSERT_EQ(lints.size(), 1u);
  EXPECT_EQ(lints[0].message, "Try to use title case in headings.");
  EXPECT_EQ(lints[0].lint_kind, LintKind::Capitalization);
  EXPECT_EQ(lints[0].priority, 127);
  EXPECT_EQ(lints[0].span.start, 0u);
  EXPECT_EQ(lints[0].span.end, 22u) << "the heading runs to its paragraph break, which it includes";
  ASSERT_EQ(lints[0].suggestions.size(), 1u);
  EXPECT_EQ(chars_to_string(lints[0].suggestions[0].chars).substr(0, 20), "The State of the Art");
  EXPECT_EQ(rule.description(), "Prompts you to use title case in relevant headings.");
}

TEST(UseTitleCase, TextWithoutHeadingsGivesNothing) {
  auto dict = MutableDictionary::shared_curated();
  UseTitleCaseLinter rule(dict);
  EXPECT_TRUE(rule.lint(document_with("the state of the art", *dict)).empty());
}

}  // namespace
}  // namespace corvel
