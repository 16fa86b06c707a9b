// Rule-language expressions compiled and run over small documents whose
// words carry hand-set metadata.

#include <gtest/gtest.h>

#include <deque>

#include "corvel/core/base/invariant.h"
#include "corvel/core/document/document.h"
#include "corvel/core/rulelang/compile.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/spell/word_metadata_json.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

// The metadata every case's document gives the words it names.
const std::string derived_from_be =
    R"({"verb": {}, "derived_from": {"hash": )" + std::to_string(word_hash_str("be")) + "}}";
const std::vector<std::pair<std::string, std::string>> kMetadata = {
    {"made", R"({"adjective": {}, "pos_tag": "ADJ"})"},
    {"table", R"({"noun": {}, "pos_tag": "NOUN"})"},
    {"going", R"({"verb": {"verb_form": "PROGRESSIVE"}, "pos_tag": "VERB"})"},
    {"go", R"({"verb": {"verb_form": "LEMMA"}, "pos_tag": "VERB"})"},
    {"is", derived_from_be},
    {"Be", R"({"verb": {}})"},
    {"zz", R"({"pos_tag": "PUNCT"})"},
};

struct Doc : testing::TaggedDocument {
  explicit Doc(std::string_view text) : TaggedDocument(text, kMetadata) {}
};

struct MatchCase {
  const char* expr;
  const char* text;
  std::size_t cursor;
  /// "start-end" in tokens, or "none".
  const char* expected;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.expr << " on " << c.text; }

std::string outcome(const std::optional<TokenSpan>& m) {
  return m ? std::to_string(m->start) + "-" + std::to_string(m->end) : "none";
}

class CompiledMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(CompiledMatch, AtCursor) {
  const MatchCase& c = GetParam();
  auto compiled = rulelang_compile_expr_str(c.expr);
  ASSERT_TRUE(compiled) << compiled.failure().debug();
  Doc d(c.text);
  EXPECT_EQ(outcome(compiled.value()->run(c.cursor, d.doc.tokens(), d.doc.source())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CompiledMatch,
    ::testing::Values(
        // Alternatives, then whitespace or a hyphen, then a word.
        MatchCase{"[chalk, choke][( ), -]full", "chalk full", 0, "0-3"},
        MatchCase{"[chalk, choke][( ), -]full", "choke-full", 0, "0-3"},
        MatchCase{"[chalk, choke][( ), -]full", "Chalk-Full", 0, "0-3"},
        MatchCase{"[chalk, choke][( ), -]full", "chock full", 0, "none"},
        MatchCase{"[chalk, choke][( ), -]full", "chalkfull", 0, "none"},
        // One space in a pattern takes any run of white space.
        MatchCase{"(a b)", "a  b", 0, "0-3"}, MatchCase{"(a b)", "a\nb", 0, "0-3"},
        MatchCase{"(a b)", "ab", 0, "none"},
        // The first alternative wins, even when a later one is longer.
        MatchCase{"[a, (a b)]", "a b", 0, "0-1"},
        // A narrowing step reports the part its later members choose.
        MatchCase{"<(all ready ADJ), (all ready)>", "all ready made", 0, "0-3"},
        MatchCase{"<(all ready ADJ), (all ready)>", "all ready.", 0, "none"},
        MatchCase{"<(arrive [Friday, Monday]), ( )>", "arrive Friday", 0, "1-2"},
        MatchCase{"<a, b>", "a b", 0, "none"},
        MatchCase{"<(a b), b, a>", "a b", 0, "none"},
        MatchCase{"<(the table)>", "the table", 0, "0-3"},
        // Negation takes one token where its operand fails.
        MatchCase{"!PUNCT", "a .", 2, "2-3"}, MatchCase{"!PUNCT", "a zz", 2, "none"},
        MatchCase{"!PUNCT", "a .", 3, "none"}, MatchCase{"!x", "a b", 1, "1-2"},
        MatchCase{"*", "a b", 1, "1-2"}, MatchCase{"*", "a", 1, "none"},
        // Tags only on words that carry metadata.
        MatchCase{"NOUN", "table", 0, "0-1"}, MatchCase{"NOUN", "chair", 0, "none"},
        MatchCase{"[ADJ, NOUN]", "made", 0, "0-1"},
        MatchCase{"PUNCT", ".", 0, "none"}, MatchCase{"PUNCT", "zz", 0, "0-1"},
        MatchCase{"PROG", "going", 0, "0-1"}, MatchCase{"PROG", "go", 0, "none"},
        // Words: ASCII letters without case, every other char exactly.
        MatchCase{"ok", "OK", 0, "0-1"}, MatchCase{"ok", "Ok", 0, "0-1"},
        MatchCase{"don't", "don\u2019t", 0, "none"}, MatchCase{"don't", "don't", 0, "0-1"},
        MatchCase{"\u00e9", "\u00c9", 0, "none"}, MatchCase{"like", "likeness", 0, "none"},
        // Derived words through metadata or their own text.
        MatchCase{"$be", "is", 0, "0-1"}, MatchCase{"$be", "Be", 0, "0-1"}, MatchCase{"$be", "are", 0, "none"},
        // Punctuation and words with nothing between them.
        MatchCase{"(\u00b0K)", "\u00b0K", 0, "0-2"}, MatchCase{"(w/o)", "w/o", 0, "0-3"},
        MatchCase{"(w/o)", "w / o", 0, "none"}));

TEST(CompiledMatch, NarrowedMatchesAreFoundAtEveryCursor) {
  Doc d("on floor on floor");
  auto gap = rulelang_compile_expr_str("<(on floor), ( )>");
  ASSERT_TRUE(gap);
  EXPECT_EQ(collect_matches(gap.value()->iter_matches(d.doc.tokens(), d.doc.source())),
            (std::vector<TokenSpan>{{1, 2}, {5, 6}}));

  // From cursor 0 the reported part ends at 2; the next match comes from
  // cursor 1, inside the first match, and starts where that one ended.
  Doc hyphens("a-a-b");
  auto inner = rulelang_compile_expr_str("<(****), (a*)>");
  ASSERT_TRUE(inner);
  EXPECT_EQ(collect_matches(inner.value()->iter_matches(hyphens.doc.tokens(), hyphens.doc.source())),
            (std::vector<TokenSpan>{{0, 2}, {2, 4}}));
}

// What a compiled expression says its first token can be, over one small
// document: a selective start lets through exactly the listed cursors (and
// the expression matches at none it keeps out); any step whose first token
// cannot be known leaves the start unknown, so every cursor is tried.
TEST(CompiledStart, FromTheExpressionItself) {
  // Tokens: the 0, table 2, is 4, going 6, "/" 8, go 10, zz 12, Be 14,
  // made 16; the odd ones are spaces.
  Doc d("the table is going / go zz Be made");
  struct Row {
    const char* expr;
    bool selective;
    std::vector<std::size_t> admitted;  // when selective
  };
  const std::vector<Row> rows = {
      {"table", true, {2}},
      {"TABLE", true, {2}},  // A to Z folded, as the word step compares
      {"[the, Be] table", true, {0, 14}},
      {"NOUN", true, {2}},
      {"[NOUN, ADJ]", true, {2, 16}},
      {"$be", true, {0, 2, 4, 6, 10, 12, 14, 16}},  // a word, known or not
      {"( ) table", true, {1, 3, 5, 7, 9, 11, 13, 15}},
      {"(/ go)", true, {8}},
      {"<([the, is] [table, going]), ( )>", true, {0, 4}},
      {"[table, (go zz)]", true, {2, 10}},
      {"!table", false, {}},
      {"!NOUN is", false, {}},
      {"* table", false, {}},
      {"[table, *]", false, {}},
      {"[table, !go]", false, {}},
      {"PROG", false, {}},
      {"<(* table), table>", false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expr);
    auto compiled = rulelang_compile_expr_str(row.expr);
    ASSERT_TRUE(compiled) << compiled.failure().debug();
    const Expr& expr = *compiled.value();
    const StartSet set = expr.start_set();
    ASSERT_EQ(set.is_selective(), row.selective);
    if (!row.selective) continue;
    std::vector<std::size_t> admitted;
    for (std::size_t c = 0; c < d.doc.tokens().size(); ++c) {
      if (set.admits(d.doc.tokens()[c], d.doc.source())) {
        admitted.push_back(c);
      } else {
        EXPECT_FALSE(expr.run(c, d.doc.tokens(), d.doc.source())) << "matched at " << c;
      }
    }
    EXPECT_EQ(admitted, row.admitted);
  }
}

// What a compiled expression needs some token of the searched slice to be,
// when its start cannot be known: the words of any step every match takes.
TEST(CompiledStart, NeedsOfAnExpressionWhoseStartIsUnknown) {
  struct Row {
    const char* expr;
    std::vector<std::u32string> needs;  // empty: unknown
  };
  const std::vector<Row> rows = {
      {"!NOUN going", {U"going"}},
      {"* TABLE", {U"table"}},
      {"<(* table), table>", {U"table"}},
      {"[(* go), (!the table)]", {U"go", U"table"}},
      {"[(* go), PROG]", {}},
      {"*", {}},
      {"[table, *]", {}},
      {"!table", {}},
      {"PROG", {}},
  };
  Doc matching("the table is going / go zz Be made");
  Doc without("the chair was gone zz Be made");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expr);
    auto compiled = rulelang_compile_expr_str(row.expr);
    ASSERT_TRUE(compiled) << compiled.failure().debug();
    const Expr& expr = *compiled.value();
    ASSERT_FALSE(expr.start_set().is_selective());
    const StartSet needs = expr.needs_set();
    if (row.needs.empty()) {
      EXPECT_TRUE(needs.any);
      continue;
    }
    ASSERT_FALSE(needs.any);
    EXPECT_EQ(needs.words, row.needs);
    // A slice with none of the needed tokens matches nowhere; the fixture
    // that holds them matches somewhere, so the filter is not vacuous.
    for (const Token& t : without.doc.tokens()) ASSERT_FALSE(needs.admits(t, without.doc.source()));
    bool matched = false;
    for (std::size_t c = 0; c <= without.doc.tokens().size(); ++c) {
      EXPECT_FALSE(expr.run(c, without.doc.tokens(), without.doc.source())) << "matched at " << c;
    }
    for (std::size_t c = 0; c < matching.doc.tokens().size(); ++c) {
      matched = matched || expr.run(c, matching.doc.tokens(), matching.doc.source());
    }
    EXPECT_TRUE(matched);
  }
}

struct ErrorCase {
  const char* name;
  const char* expr;
  const char* expected;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.expr; }

class CompileError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CompileError, Reports) {
  auto compiled = rulelang_compile_expr_str(GetParam().expr);
  ASSERT_FALSE(compiled);
  EXPECT_EQ(compiled.failure().debug(), GetParam().expected);
  EXPECT_FALSE(compiled.failure().message.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, CompileError,
    ::testing::Values(ErrorCase{"ReferenceWithoutTable", "@later", R"(UnableToResolveExpr("later"))"},
                      ErrorCase{"ReferenceInsideGroups", "[a, (b <c, @x>)]", R"(UnableToResolveExpr("x"))"},
                      ErrorCase{"ParseErrorAsItIs", "[a", "UnmatchedBrace"},
                      ErrorCase{"UnsupportedToken", "a 2", R"(UnsupportedToken("2"))"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuiltInRuleFailure, NamesTheRuleAndTheError) {
  try {
    rulelang_built_in_rule_failed("AfterAll", RuleLangError::with(RuleLangErrorKind::UnableToResolveExpr, "x"));
    FAIL() << "no throw";
  } catch (const InvariantError& e) {
    EXPECT_STREQ(e.what(), "The built-in rule \u201CAfterAll\u201D does not build: UnableToResolveExpr(\"x\").");
  }
}

}  // namespace
}  // namespace corvel
