/*
 * Checks how a document's raw tokens are refined after parsing, by comparing readable token lists
 * for short texts. Merged tokens such as initials, ordinals, abbreviations and file endings are
 * covered there, along with runs of spaces and line feeds. Further tests look at what such lists
 * can't show: counts, number suffixes and the partner index of quotation marks. The last test runs
 * the sentence iterator over refined tokens, where a merged period no longer ends a sentence.
 */
#include <gtest/gtest.h>

#include "corvel/core/document/document.h"
#include "corvel/core/document/sentence_iter.h"
#include "test_util.h"

namespace corvel {
namespace {

using testing::describe_tokens;
using testing::split;

// Copies the tokens into a vector and describes them as "Kind:text" strings, so a mismatch shows
// both the kind and the exact characters taken.
std::vector<std::string> refined(const char* text) {
  Document doc = Document::from_phrase(text);
  return describe_tokens(std::vector<Token>(doc.tokens().begin(), doc.tokens().end()), doc.source());
}

// `expected` lists the tokens as "Kind:text" with "|" between them.
struct RefineCase {
  const char* input;
  const char* expected;
};

void PrintTo(const RefineCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class Refinement : public ::testing::TestWithParam<RefineCase> {};

TEST_P(Refinement, Tokens) {
  const auto& c = GetParam();
  // An expected text without characters stands for no tokens, so it becomes an empty vector
  // without going through split.
  std::vector<std::string> expected = *c.expected ? split(c.expected) : std::vector<std::string>{};
  EXPECT_EQ(refined(c.input), expected) << c.input;
}

// Many rows come in pairs, one that merges and a near miss that must not. "A." takes its period
// but "go." does not; "3rd" is one number but "3rdly" splits after the 3; "et al." needs its
// period. An ending must be in one case, so ".TXT" is a file and ".Js" is not. "r&r&b" merges from
// the left, leaving "&" and "b" alone. Carriage returns stand between line feeds, so "\r\n\r\n"
// makes no paragraph break.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refinement,
    ::testing::Values(
        RefineCase{"Plan A. Then go.", "Word:Plan|Space: |Word:A.|Space: |Word:Then|Space: |Word:go|Punct:."},
        RefineCase{"U.S.A.", "Word:U.S.A."}, RefineCase{"in the U.S.A.", "Word:in|Space: |Word:the|Space: |Word:U.S.A."},
        RefineCase{"U. S.", "Word:U.|Space: |Word:S."}, RefineCase{"I.", "Word:I."},
        RefineCase{"3rd 21ST 2nd", "Number:3rd|Space: |Number:21ST|Space: |Number:2nd"},
        RefineCase{"3 rd", "Number:3|Space: |Word:rd"}, RefineCase{"3rdly", "Number:3|Word:rdly"},
        RefineCase{"1th", "Number:1th"},
        RefineCase{"...", "Punct:..."}, RefineCase{"....", "Punct:...."}, RefineCase{". .", "Punct:.|Space: |Punct:."},
        RefineCase{"Wait... what?", "Word:Wait|Punct:...|Space: |Word:what|Punct:?"},
        RefineCase{"Etc.", "Word:Etc."}, RefineCase{"et  al.", "Word:et  al."}, RefineCase{"vs. esp.", "Word:vs.|Space: |Word:esp."},
        RefineCase{"et al", "Word:et|Space: |Word:al"},
        // Words of other lengths, short or past 63 chars, open none.
        RefineCase{"etcs. es.", "Word:etcs|Punct:.|Space: |Word:es|Punct:."},
        RefineCase{"eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee.",
                   "Word:eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee|Punct:."},
        RefineCase{"VS. ESP.", "Word:VS.|Space: |Word:ESP."}, RefineCase{"Et Al.", "Word:Et Al."},
        RefineCase{"ex. ad.", "Word:ex|Punct:.|Space: |Word:ad|Punct:."},
        RefineCase{"(.com)", "Punct:(|File:.com|Punct:)"},
        RefineCase{"the .js file", "Word:the|Space: |File:.js|Space: |Word:file"},
        RefineCase{"x.js", "File:x.js"}, RefineCase{"ab.js", "File:ab.js"}, RefineCase{" .js", "Space: |File:.js"},
        RefineCase{".Js", "Punct:.|Word:Js"}, RefineCase{".json", "File:.json"},
        RefineCase{"see .org now", "Word:see|Space: |File:.org|Space: |Word:now"},
        RefineCase{".TXT", "File:.TXT"}, RefineCase{"x. js", "Word:x.|Space: |Word:js"},
        RefineCase{"tl;dr", "Word:tl;dr"}, RefineCase{"TL;DRs", "Word:TL;DRs"}, RefineCase{"Q&A", "Word:Q&A"},
        RefineCase{"R&D", "Word:R&D"}, RefineCase{"N/A", "Word:N/A"}, RefineCase{"y/n", "Word:y/n"},
        RefineCase{"A&B", "Word:A|Punct:&|Word:B"}, RefineCase{"a/b", "Word:a|Punct:/|Word:b"},
        RefineCase{"r&r&b", "Word:r&r|Punct:&|Word:b"},
        RefineCase{"a\r\n\r\nb", "Word:a|Opaque:\r|Newline:\n|Opaque:\r|Newline:\n|Word:b"},
        RefineCase{"a\n\nb", "Word:a|Break:\n\n|Word:b"}, RefineCase{"a\n\n\nb", "Word:a|Break:\n\n\n|Word:b"},
        RefineCase{"", ""}, RefineCase{"   ", "Space:   "}, RefineCase{"\t  x", "Space:\t  |Word:x"},
        // Runs of spaces and of line feeds side by side each merge on their own.
        RefineCase{"a\t \n\n\t b", "Word:a|Space:\t |Break:\n\n|Space:\t |Word:b"},
        RefineCase{"a \t\n\tb", "Word:a|Space: \t|Newline:\n|Space:\t|Word:b"},
        // Each separator of the triples, with the others or alone.
        RefineCase{"tl;dr, R&D and N/A", "Word:tl;dr|Punct:,|Space: |Word:R&D|Space: |Word:and|Space: |Word:N/A"},
        RefineCase{"a;b R&D", "Word:a|Punct:;|Word:b|Space: |Word:R&D"}),
    [](const ::testing::TestParamInfo<RefineCase>& info) { return testing::case_name(info.index, info.param.input); });

TEST(Refinement, CountsAndSuffixes) {
  // The text gives four tokens: leading white space, "x", a space and "21ST". They are asserted
  // first because the checks below index up to 3.
  Document doc = Document::from_phrase("\t  x 21ST");
  ASSERT_EQ(doc.tokens().size(), 4u);
  // Three characters count as 4: with the two spaces making 2, the tab adds 2.
  EXPECT_EQ(doc.tokens()[0].kind.count(), 4u);
  // The suffix is recognized in capitals too.
  EXPECT_EQ(doc.tokens()[3].kind.number().suffix, OrdinalSuffix::St);
  EXPECT_EQ(Document::from_phrase("...").tokens()[0].kind, TokenKind::punct(Punctuation::of(PunctKind::Ellipsis)));
}

// Gives, for each quotation mark in text order, the token index of its partner, or nullopt when it
// has none.
std::vector<std::optional<std::size_t>> twins(const char* text) {
  Document doc = Document::from_phrase(text);
  std::vector<std::optional<std::size_t>> out;
  for (const auto& t : doc.tokens()) {
    if (t.kind.is_punct(PunctKind::Quote)) out.push_back(t.kind.punctuation().twin);
  }
  return out;
}

TEST(QuotePairing, PairsWithinParagraphsOnly) {
  using V = std::vector<std::optional<std::size_t>>;
  // Tokens: " a " space and space " b "
  EXPECT_EQ(twins("\"a\" and \"b\""), (V{2, 0, 8, 6}));
  // An inch mark after a number opens nothing.
  EXPECT_EQ(twins("It is 5\" tall and \u201Cok\u201D"), (V{std::nullopt, 13, 11}));
  // A paragraph break between the two marks leaves both without a partner.
  EXPECT_EQ(twins("\"a\n\nb\""), (V{std::nullopt, std::nullopt}));
  // The bracket is token 0, which moves the marks to 1 and 3.
  EXPECT_EQ(twins("(\"x\")"), (V{3, 1}));
}

// Turns each sentence back into its source text, so the cases also show which sentence owns the
// white space and breaks.
std::vector<std::string> sentences(const char* text) {
  Document doc = Document::from_phrase(text);
  SentenceIter it(doc.tokens());
  std::vector<std::string> out;
  while (auto s = it.next()) out.push_back(tokens_to_string(*s, doc.source()));
  return out;
}

TEST(SentenceIterRefined, Cases) {
  using V = std::vector<std::string>;
  EXPECT_EQ(sentences("Wait... what?"), (V{"Wait... what?"}));
  // The period after "Dr" ends a sentence here, and the space after it opens the next one.
  EXPECT_EQ(sentences("Dr. Smith"), (V{"Dr.", " Smith"}));
  // No split after "A.", because its period is part of the word token and no period token is left
  // there.
  EXPECT_EQ(sentences("Plan A. Then go."), (V{"Plan A. Then go."}));
  // The paragraph break ends the first sentence and stays with it.
  EXPECT_EQ(sentences("one\n\ntwo"), (V{"one\n\n", "two"}));
}

}  // namespace
}  // namespace corvel
