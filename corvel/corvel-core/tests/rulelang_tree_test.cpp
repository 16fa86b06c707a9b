/*
 * Checks how a rule-language tree is merged, simplified and compiled, and how statements keep
 * their own text. Small builders make nodes directly, while the simplify and compile tests start
 * from rule text that goes through the parser. Trees are mostly compared by their debug strings,
 * which pin shape and member order at once. For compiling, a substitute compiler logs the nodes it
 * is asked for and the expressions that are released, so order and lifetime become visible.
 */
#include <gtest/gtest.h>

#include "corvel/core/base/invariant.h"
#include "corvel/core/rulelang/compile_members.h"
#include "corvel/core/rulelang/optimize.h"
#include "corvel/core/rulelang/parser.h"

namespace corvel {
namespace {

RuleLangNode tags(std::initializer_list<UPOS> list) { return RuleLangNode::pos_tags(UposTagList(list)); }

RuleLangNode word(const char* text) { return RuleLangNode::word(chars_from_str(text)); }

// Moves both nodes into the vector; an initializer list would copy them, since its elements are
// const.
std::vector<RuleLangNode> nodes(RuleLangNode a, RuleLangNode b) {
  std::vector<RuleLangNode> out;
  out.push_back(std::move(a));
  out.push_back(std::move(b));
  return out;
}

TEST(RuleLangTagMerge, ConcatenatesInMemberOrder) {
  std::vector<RuleLangNode> members = nodes(tags({UPOS::NOUN}), tags({UPOS::PROPN}));
  EXPECT_EQ(RuleLangAst::merge_tag_sets(members), UposTagList({UPOS::NOUN, UPOS::PROPN}));
  // Equal tags are kept twice, so the merge joins lists and is no set union.
  members = nodes(tags({UPOS::NOUN}), tags({UPOS::NOUN}));
  EXPECT_EQ(RuleLangAst::merge_tag_sets(members), UposTagList({UPOS::NOUN, UPOS::NOUN}));

  // Past the ten tags a node holds inline the order still holds.
  members = nodes(tags({UPOS::ADJ, UPOS::ADP, UPOS::ADV, UPOS::AUX, UPOS::CCONJ, UPOS::DET, UPOS::INTJ}),
                  tags({UPOS::NOUN, UPOS::NUM, UPOS::PART, UPOS::PRON, UPOS::ADJ}));
  // Seven tags and five make twelve, past the inline ten. ADJ stands first and last, so a repeat
  // is seen to survive in this storage too.
  UposTagList merged = RuleLangAst::merge_tag_sets(members);
  EXPECT_FALSE(merged.is_inline());
  EXPECT_EQ(merged, UposTagList({UPOS::ADJ, UPOS::ADP, UPOS::ADV, UPOS::AUX, UPOS::CCONJ, UPOS::DET, UPOS::INTJ,
                                 UPOS::NOUN, UPOS::NUM, UPOS::PART, UPOS::PRON, UPOS::ADJ}));
}

TEST(RuleLangTagMerge, MemberThatIsNoTagSetBreaksTheInvariant) {
  std::vector<RuleLangNode> members = nodes(tags({UPOS::NOUN}), word("cat"));
  EXPECT_THROW(RuleLangAst::merge_tag_sets(members), InvariantError);
}

struct SimplifyCase {
  const char* name;
  const char* expression;  // parsed as a node, not simplified
  bool changed;            // what one pass reports
  const char* after;       // the node after that one pass
};

void PrintTo(const SimplifyCase& c, std::ostream* os) { *os << c.name; }

class RuleLangSimplifyPass : public ::testing::TestWithParam<SimplifyCase> {};

// Lexes and parses without simplifying, then runs the pass once. The node is changed in place, so
// its debug string must be read after the call, and the returned flag is checked apart from the
// shape.
TEST_P(RuleLangSimplifyPass, OnePass) {
  const auto& c = GetParam();
  CharVec chars = chars_from_str(c.expression);
  std::vector<Token> tokens = rulelang_lex(chars);
  auto parsed = rulelang_parse_node(tokens, chars);
  ASSERT_TRUE(parsed) << parsed.failure().debug();
  RuleLangNode node = std::move(parsed.value().item);
  EXPECT_EQ(rulelang_simplify(node), c.changed);
  EXPECT_EQ(rulelang_node_debug(node), c.after);
}

// A false flag does not mean an untouched node: [NOUN, PROPN] becomes one PosTags and still
// reports false. In (([ADJ])) the outer group gives way to its only member, and the Sequence that
// moved up keeps its single Alternatives until another pass. In [[NOUN, VERB], ADJ] the inner list
// folds, but the outer one still has two members after the pass.
INSTANTIATE_TEST_SUITE_P(
    Passes, RuleLangSimplifyPass,
    ::testing::Values(
        // The fold is counted as no change.
        SimplifyCase{"TagFoldIsNoChange", "[NOUN, PROPN]", false, "PosTags(NOUN, PROPN)"},
        SimplifyCase{"TagAndWordSimplifiedOneByOne", "[NOUN, (cat)]", true, R"(Alternatives[PosTags(NOUN), Word("cat")])"},
        SimplifyCase{"InnerFoldOnly", "[[NOUN, VERB], ADJ]", false, "Alternatives[PosTags(NOUN, VERB), PosTags(ADJ)]"},
        SimplifyCase{"GroupOfOneReplaced", "((a b))", true, R"(Sequence[Word("a"), Whitespace, Word("b")])"},
        SimplifyCase{"ReplacedMemberWaitsForNextPass", "(([ADJ]))", true, "Sequence[Alternatives[PosTags(ADJ)]]"},
        SimplifyCase{"ThroughNegations", "!!(a)", true, R"(Not(Not(Word("a"))))"},
        SimplifyCase{"EmptyGroupsLeftAlone", "[(), []]", false, "Alternatives[Sequence[], Alternatives[]]"},
        SimplifyCase{"EveryMemberSimplified", "((a) (b))", true, R"(Sequence[Word("a"), Whitespace, Word("b")])"},
        SimplifyCase{"SubMatchNotEntered", "<(a), [ADJ, NOUN]>",
                     false, R"(SubMatch[Sequence[Word("a")], Alternatives[PosTags(ADJ), PosTags(NOUN)]])"}),
    [](const ::testing::TestParamInfo<SimplifyCase>& info) { return std::string(info.param.name); });

// A compiled member that says when it is released.
class Tracked : public Expr {
public:
  // Keeps only the address of the list, so the list must outlive the expression: the destructor
  // still writes to it.
  Tracked(std::string name, std::vector<std::string>& released) : name_(std::move(name)), released_(&released) {}
  ~Tracked() override { released_->push_back(name_); }
  std::optional<TokenSpan> run(std::size_t, TokenSlice, CharSlice) const override { return std::nullopt; }
  const std::string& name() const { return name_; }

private:
  std::string name_;
  std::vector<std::string>* released_;
};

// A stand-in compiler: words become tracked expressions, a reference to a
// name it does not know fails as the real compiler does.
struct StandInCompiler {
  std::vector<std::string> asked;
  std::vector<std::string> released;

  // The returned function holds this object's address, so the object must stay in place and
  // outlive both the function and the expressions made with it.
  RuleLangNodeCompiler fn() {
    return [this](const RuleLangNode& node) -> Result<ExprBox, RuleLangError> {
      // Logged before the branch, so a node that fails shows up as asked too.
      asked.push_back(rulelang_node_debug(node));
      if (const auto* ref = node.get_if<rulelang_node::Reference>()) {
        return RuleLangError::with(RuleLangErrorKind::UnableToResolveExpr, chars_to_string(ref->name.content()));
      }
      return ExprBox(std::make_unique<Tracked>(rulelang_node_debug(node), released));
    };
  }
};

std::vector<RuleLangNode> sub_match_members(const char* text) {
  auto parsed = rulelang_parse_expr_str(text);
  EXPECT_TRUE(parsed);
  auto* group = parsed.value().get_if<rulelang_node::SubMatch>();
  EXPECT_NE(group, nullptr) << rulelang_node_debug(parsed.value());
  // The pointer leads into the local parse result, so the members are moved out before that goes
  // away.
  return std::move(group->members);
}

TEST(RuleLangCompileMembers, StopsAtTheFirstError) {
  std::vector<RuleLangNode> members = sub_match_members("<first, @later, third, @other>");
  StandInCompiler compiler;
  // Both @later and @other would fail; the error naming "later" shows that the first one wins.
  auto r = rulelang_compile_members(members, compiler.fn());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.failure(), RuleLangError::with(RuleLangErrorKind::UnableToResolveExpr, "later"));
  // The members after the failing one were never compiled ...
  EXPECT_EQ(compiler.asked, (std::vector<std::string>{R"(Word("first"))", R"(Reference("later"))"}));
  // ... and what was compiled before it is already released.
  EXPECT_EQ(compiler.released, (std::vector<std::string>{R"(Word("first"))"}));
}

TEST(RuleLangCompileMembers, AllMembersInOrder) {
  std::vector<RuleLangNode> members = sub_match_members("<a, (b c), *>");
  // Declared before r and so destroyed after it, which lets the tracked expressions in r still log
  // their release.
  StandInCompiler compiler;
  auto r = rulelang_compile_members(members, compiler.fn());
  ASSERT_TRUE(r);
  std::vector<std::string> names;
  for (const auto& e : r.value()) names.push_back(dynamic_cast<const Tracked&>(*e).name());
  EXPECT_EQ(names, (std::vector<std::string>{R"(Word("a"))", R"(Sequence[Word("b"), Whitespace, Word("c")])",
                                             "AnyToken"}));
  EXPECT_TRUE(compiler.released.empty());

  // No members is a success with an empty list, not an error.
  auto none = rulelang_compile_members({}, compiler.fn());
  ASSERT_TRUE(none);
  EXPECT_TRUE(none.value().empty());
}

TEST(RuleLangStatementBuilders, OwnWhatTheyWereLent) {
  CharVec text = chars_from_str("It was chalk full.");
  CharVec expected = chars_from_str("It was chock-full.");
  CharVec name = chars_from_str("main");
  RuleLangStmt test = rulelang_owned_text(text, expected);
  RuleLangStmt expr = rulelang_owned_expr(name, word("internationalisation"));
  RuleLangStmt let = rulelang_owned_value(name, RuleLangValue::list({RuleLangValue::str("kelvin")}));
  // The rule text's chars go away once parsing ends.
  std::fill(text.begin(), text.end(), U'x');
  std::fill(expected.begin(), expected.end(), U'x');
  std::fill(name.begin(), name.end(), U'x');
  // The fills keep each buffer's size and storage, so a statement that had only borrowed its text
  // would print x's here instead of the words.
  EXPECT_EQ(rulelang_stmt_debug(test), R"(Test("It was chalk full.", "It was chock-full."))");
  EXPECT_EQ(rulelang_stmt_debug(expr), R"(Expr("main", Word("internationalisation")))");
  EXPECT_EQ(rulelang_stmt_debug(let), R"(Let("main", List[Str("kelvin")]))");
}

}  // namespace
}  // namespace corvel
