#include <gtest/gtest.h>

#include "corvel/core/document/document.h"
#include "corvel/core/expr/combinators.h"
#include "test_util.h"

namespace corvel {
namespace {

struct AnchorCase {
  const char* text;
  /// The only cursor with a match, or -1 for none.
  int at;
};

void PrintTo(const AnchorCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ContentStartAnchor : public ::testing::TestWithParam<AnchorCase> {};

// Every cursor of the slice, its end included, is tried: the empty match
// comes only at the first word-like token.
TEST_P(ContentStartAnchor, EmptyMatchOnlyAtFirstWordLikeToken) {
  const auto& c = GetParam();
  Document doc = Document::from_phrase(c.text);
  AnchorStart anchor;
  for (std::size_t cursor = 0; cursor <= doc.tokens().size(); ++cursor) {
    auto m = anchor.run(cursor, doc.tokens(), doc.source());
    if (static_cast<int>(cursor) == c.at) {
      EXPECT_EQ(m, TokenSpan(cursor, cursor)) << "cursor " << cursor;
    } else {
      EXPECT_EQ(m, std::nullopt) << "cursor " << cursor;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentStartAnchor,
    ::testing::Values(AnchorCase{"Hello there", 0}, AnchorCase{"\" Hello there", 2},
                      AnchorCase{"  (see it)", 2}, AnchorCase{"(1990s were", 1}, AnchorCase{"42 apples", 0},
                      AnchorCase{"\u2014 me@example.com wrote", 2}, AnchorCase{"notes.txt is here", 0},
                      AnchorCase{"http://x.org/ now", 2}, AnchorCase{"!?.", -1}, AnchorCase{"", -1},
                      AnchorCase{"   ", -1}),
    [](const ::testing::TestParamInfo<AnchorCase>& info) { return testing::case_name(info.index, info.param.text); });

}  // namespace
}  // namespace corvel
