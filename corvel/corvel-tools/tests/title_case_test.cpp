/*
 * Runs headings through new_document and make_title_case with the shared curated dictionary and
 * compares the text that comes back. A heading that needs no change is expected to give an empty
 * optional, not an equal copy, and so is a document without tokens. The last test asks the
 * per-word rule directly, apart from any whole heading.
 */
#include "corvel/core/document/title_case.h"

#include <gtest/gtest.h>

#include <string>

#include "corvel/tools/new_document.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "test_util.h"

namespace corvel {
namespace {

struct TitleCase {
  const char* heading;
  const char* expected;  // nullptr: already in title case
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << '"' << c.heading << '"'; }

class TitleCaseTable : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleCaseTable, Heading) {
  const auto& dictionary = *MutableDictionary::shared_curated();
  const Document doc = new_document(GetParam().heading, dictionary);
  const std::optional<CharVec> titled = make_title_case(doc.tokens(), doc.source(), dictionary);
  if (GetParam().expected == nullptr) {
    // The streamed message is evaluated only when the expectation fails, which is when the
    // optional holds a value to dereference.
    EXPECT_FALSE(titled.has_value()) << chars_to_string(*titled);
  } else {
    // ASSERT ends the test here, since the next line dereferences the optional.
    ASSERT_TRUE(titled.has_value());
    EXPECT_EQ(chars_to_string(*titled), GetParam().expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleCaseTable,
    ::testing::Values(TitleCase{"the state of the art", "The State of the Art"},
                      TitleCase{"a note on sets", "A Note on Sets"},
                      TitleCase{"what it is about", "What It Is About"},
                      TitleCase{"notes: the end", "Notes: The End"},
                      TitleCase{"Sets And Maps", "Sets and Maps"},
                      TitleCase{"all about all", "All About All"},
                      TitleCase{"éclair recipes", "éclair Recipes"},
                      TitleCase{"The State of the Art", nullptr},
                      TitleCase{"a zqxvbw in snow", "A Zqxvbw in Snow"},
                      TitleCase{"sets of", "Sets Of"},
                      TitleCase{"a trip to paris", "A Trip to Paris"},
                      TitleCase{"the mcdonald farm in london", "The McDonald Farm in London"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return testing::case_name(info.index, info.param.heading); });

TEST(TitleCase, EmptyTokensGiveNothing) {
  const auto& dictionary = *MutableDictionary::shared_curated();
  const Document doc = new_document("", dictionary);
  EXPECT_FALSE(make_title_case(doc.tokens(), doc.source(), dictionary).has_value());
}

TEST(TitleCase, WordIsTitleCase) {
  const auto& dictionary = *MutableDictionary::shared_curated();
  const Document doc = new_document("in about the zqxvbw All", dictionary);
  std::string got;
  for (const Token& token : doc.tokens()) {
    if (token.kind.is_word()) got += UseTitleCase::word_is_title_case(token, doc.source()) ? '1' : '0';
  }
  // One digit per word: "in" and "the" give 0, "about", "zqxvbw" and "All" give 1. "in" gets 0
  // although it comes first, so this check ignores position, while whole headings capitalise such
  // a word at either end ("Sets Of").
  EXPECT_EQ(got, "01011");
}

}  // namespace
}  // namespace corvel
