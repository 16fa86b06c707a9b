// Numbers from zero to ninety-nine spelled in words.

#include <gtest/gtest.h>

#include "corvel/core/document/document.h"
#include "corvel/core/expr/spelled_number_expr.h"
#include "test_util.h"

namespace corvel {
namespace {

struct NumberCase {
  const char* text;
  const char* matched;  // from the first token; null when nothing matches
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NumberCase; a failing row then prints its text instead of raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }

class SpelledNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SpelledNumber, MatchAtTheFirstToken) {
  const NumberCase& c = GetParam();
  const Document doc = Document::from_phrase(c.text);
  const SpelledNumberExpr number;
  const std::optional<TokenSpan> m = number.run(0, doc.tokens(), doc.source());
  if (c.matched == nullptr) {
    // The message is evaluated only when the expectation fails, that is when m holds a span, so
    // reading through m here never touches an empty optional.
    EXPECT_FALSE(m) << m->start << ".." << m->end;
    return;
  }
  ASSERT_TRUE(m);
  EXPECT_EQ(m->start, 0u);
  // The span counts tokens, not chars, so the matched text is rebuilt from the tokens to compare
  // it with the table.
  const TokenSlice matched = doc.tokens().subspan(m->start, m->len());
  EXPECT_EQ(tokens_to_string(matched, doc.source()), c.matched);
}

// A tens word takes a following unit after a hyphen or spaces, so "forty-ten" and "twenty, one"
// stop at the first word, as does "twelve-three", which does not begin with a tens word. A hyphen
// with no unit after it stays outside the match, as in "forty-".
INSTANTIATE_TEST_SUITE_P(
    Texts, SpelledNumber,
    ::testing::Values(NumberCase{"forty-two apples", "forty-two"}, NumberCase{"forty apples", "forty"},
                      NumberCase{"forty two apples", "forty two"}, NumberCase{"forty  two", "forty  two"},
                      NumberCase{"Seventy-Seven", "Seventy-Seven"}, NumberCase{"NINETY nine", "NINETY nine"},
                      NumberCase{"twelve-three", "twelve"}, NumberCase{"one-hundred", "one"},
                      NumberCase{"zero", "zero"}, NumberCase{"forty-", "forty"},
                      NumberCase{"forty-ten", "forty"}, NumberCase{"twenty, one", "twenty"},
                      NumberCase{"hundred", nullptr}, NumberCase{"thousand", nullptr}, NumberCase{"42", nullptr},
                      NumberCase{"fourty", nullptr}, NumberCase{"- two", nullptr}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return testing::case_name(info.index, info.param.text); });

TEST(SpelledNumber, NothingToMatch) {
  const Document doc = Document::from_phrase("");
  const SpelledNumberExpr number;
  EXPECT_FALSE(number.run(0, doc.tokens(), doc.source()));
  const Document one = Document::from_phrase("two");
  // The start index equals the token count here, and run must answer with no match rather than
  // read past the end.
  EXPECT_FALSE(number.run(1, one.tokens(), one.source()));
  // Inside a sequence of a rule the search finds each number once.
  const Document many = Document::from_phrase("one and thirty-three");
  // The tokens are one, space, and, space, thirty, hyphen, three, so the second match covers
  // indices 4 to 6. No separate match for "three" may follow.
  EXPECT_EQ(collect_matches(number.iter_matches(many.tokens(), many.source())),
            (std::vector<TokenSpan>{TokenSpan(0, 1), TokenSpan(4, 7)}));
}

}  // namespace
}  // namespace corvel
