/*
 * Rows of rule text go in, and the parser's answer comes out as one string that is compared with
 * an expected string, so successes and errors share the same tables. Whole texts run through the
 * statement parser and the simplifier by way of `outcome`; single nodes run through the lexer and
 * the node parser by way of `node_outcome`, with no simplifying. Reading the two tables side by
 * side shows which stage gives a result. The tests after them check what a dump would hide: raw
 * string characters, token counts, and the parts of an error. Each row gets its own parse state,
 * so rows may run in any order.
 */
#include <gtest/gtest.h>

#include "corvel/core/rulelang/parser.h"

namespace corvel {
namespace {

// What a parse gives, as one string: the statements' dumps, one per line,
// or the error's debug text inside "Err(...)".
std::string outcome(const Result<SharedRuleLangAst, RuleLangError>& r) {
  // The error is handled first because a failed result has no statements to walk. Wrapping it in
  // "Err(...)" keeps it distinct from the dumps in the tables, which begin with a statement word
  // such as Expr or Let.
  if (!r) return "Err(" + r.failure().debug() + ")";
  std::string out;
  for (const auto& s : r.value()->statements()) {
    // The line break goes in front of each dump but the first, so the result has no trailing break
    // and a text with one statement compares equal to its bare dump. Using the emptiness of `out`
    // as the test for "first" relies on dumps not being empty.
    if (!out.empty()) out += '\n';
    out += rulelang_stmt_debug(s);
  }
  return out;
}

// Lexes the text and reads one node from the start of the tokens. No simplifier runs here, so
// groups and one-element lists appear just as the parser built them.
std::string node_outcome(std::string_view text) {
  // The characters need a name of their own: the lexer, the node parser and the token spans all
  // refer to this one buffer, so it has to stay alive and unchanged until the dump is made.
  CharVec chars = chars_from_str(text);
  std::vector<Token> tokens = rulelang_lex(chars);
  auto r = rulelang_parse_node(tokens, chars);
  if (!r) return "Err(" + r.failure().debug() + ")";
  std::string out = rulelang_node_debug(r.value().item);
  // A node may end before the tokens do, and that is no error at this level. For "!a b" the lexer
  // gives four tokens, the negation uses two of them, and the dump ends in " +2". With nothing
  // left over the suffix is dropped, so full use is the unmarked case.
  if (r.value().consumed != tokens.size()) out += " +" + std::to_string(tokens.size() - r.value().consumed);
  return out;
}

// One table row for either suite. The members are plain pointers, which is enough because the rows
// are built from string literals that live as long as the program.
struct Case {
  // Becomes part of the test's name in gtest, so it must be unique within its table and made of
  // letters, digits and underscores.
  const char* name;
  const char* text;
  // Compared character for character, spacing and line breaks included, so a change to the dump
  // format shows up in these rows even when parsing stays the same.
  const char* expected;
};

// gtest finds this by argument lookup, so it must stay in the namespace of `Case`. Without it a
// failing row would be shown as a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Gives tests readable names in place of the running index that gtest uses by default, so a row
// can be filtered by name and keeps its name when rows are inserted above it.
std::string case_name(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// Whole rule texts through the parser and the simplifier.
class RuleTexts : public ::testing::TestWithParam<Case> {};

TEST_P(RuleTexts, ParseTo) {
  // A fresh cache for each row makes the text really go through the parser, and no row can be
  // answered from what an earlier one left behind.
  RuleLangParseCache cache;
  EXPECT_EQ(outcome(rulelang_parse_text(GetParam().text, cache)), GetParam().expected) << GetParam().text;
}

// The simplifier's result for one expression can depend on its neighbours. Alone, "[[NOUN, VERB],
// ADJ]" stops at Alternatives[PosTags(NOUN, VERB), PosTags(ADJ)]; followed by "((((x))))", which
// needs more passes, it folds on to PosTags(NOUN, VERB, ADJ). Expected strings also show the
// dump's own escaping: a value holding a backslash and a quote is printed as two backslashes, then
// a backslash and the quote. Where a text has two bad lines, as in "FirstErrorWins", the error of
// the earlier one is expected.
INSTANTIATE_TEST_SUITE_P(
    Statements, RuleTexts,
    ::testing::Values(
        // Expressions and their simplification.
        Case{"GroupOfOneIsUnwrapped", "expr main (a couple of more)",
             R"(Expr("main", Sequence[Word("a"), Whitespace, Word("couple"), Whitespace, Word("of"), Whitespace, Word("more")]))"},
        Case{"WordThenAlternatives", "expr main a [ok, okay]",
             R"(Expr("main", Sequence[Word("a"), Whitespace, Alternatives[Word("ok"), Word("okay")]]))"},
        Case{"TagAlternativesFold", "expr main [ADJ, NOUN]", R"(Expr("main", PosTags(ADJ, NOUN)))"},
        Case{"TagAndLowerCaseWordStayAlternatives", "expr main [ADJ, noun]",
             R"(Expr("main", Alternatives[PosTags(ADJ), Word("noun")]))"},
        Case{"OneTagAlternative", "expr main [ADJ]", R"(Expr("main", PosTags(ADJ)))"},
        Case{"DuplicateTagsKept", "expr main [NOUN, NOUN]", R"(Expr("main", PosTags(NOUN, NOUN)))"},
        Case{"TagWithGroupSimplifiedMemberwise", "expr main [NOUN, (x)]",
             R"(Expr("main", Alternatives[PosTags(NOUN), Word("x")]))"},
        Case{"FoldThatEnablesFoldWaits", "expr main [[NOUN, VERB], ADJ]",
             R"(Expr("main", Alternatives[PosTags(NOUN, VERB), PosTags(ADJ)]))"},
        // Another expression's changes buy the first one more passes.
        Case{"PassesRunOverAllExpressions", "expr a [[NOUN, VERB], ADJ]\nexpr b ((((x))))",
             "Expr(\"a\", PosTags(NOUN, VERB, ADJ))\nExpr(\"b\", Word(\"x\"))"},
        Case{"NegatedTag", "expr main !PUNCT", R"(Expr("main", Not(PosTags(PUNCT))))"},
        Case{"NegatedSpaceThenTag", "expr main ! PUNCT", R"(Expr("main", Sequence[Not(Whitespace), PosTags(PUNCT)]))"},
        Case{"SubMatchOfTwoGroups", "expr main <(all ready ADJ), (all ready)>",
             R"(Expr("main", SubMatch[Sequence[Word("all"), Whitespace, Word("ready"), Whitespace, PosTags(ADJ)], Sequence[Word("all"), Whitespace, Word("ready")]]))"},
        Case{"SubMatchOfOneIsKept", "expr main <a, >", R"(Expr("main", SubMatch[Word("a")]))"},
        Case{"StrayCloserIsPunctuation", "expr main a)", R"(Expr("main", Sequence[Word("a"), Punctuation(CloseParen)]))"},
        Case{"HashInsideExpressionIsPunctuation", "expr main a # b",
             R"(Expr("main", Sequence[Word("a"), Whitespace, Punctuation(Hash), Whitespace, Word("b")]))"},
        Case{"TrailingSpaceIsWhitespaceNode", "expr main (a b) ",
             R"(Expr("main", Sequence[Sequence[Word("a"), Whitespace, Word("b")], Whitespace]))"},
        Case{"ProgReferenceDerivedAny", "expr main PROG @other $be *",
             R"(Expr("main", Sequence[ProgressiveVerb, Whitespace, Reference("other"), Whitespace, DerivedFrom("be"), Whitespace, AnyToken]))"},
        Case{"UpperCaseNonTagsAreWords", "expr main [VBN, OK]", R"(Expr("main", Alternatives[Word("VBN"), Word("OK")]))"},
        Case{"EmptyExpression", "expr main", R"(Expr("main", Sequence[]))"},
        Case{"TabSeparatesKeyword", "expr\tmain x", R"(Expr("main", Word("x")))"},
        Case{"NameMayBeAnyToken", "expr 2 x", R"(Expr("2", Word("x")))"},
        Case{"BlankLinesAndIndentation", "\n\n   \n  expr main x\n\t\n", R"(Expr("main", Word("x")))"},
        // Values.
        Case{"LetString", "let message \"Did you mean this?\"", R"(Let("message", Str("Did you mean this?")))"},
        Case{"LetStringThenSpaces", "let kind \"Typo\"   ", R"(Let("kind", Str("Typo")))"},
        Case{"LetList", "let becomes [\"kelvins\", \"kelvin\"]", R"(Let("becomes", List[Str("kelvins"), Str("kelvin")]))"},
        Case{"LetListKeepsInnerSpaces", "let becomes [\" the \", \" a \"]", R"(Let("becomes", List[Str(" the "), Str(" a ")]))"},
        Case{"LetListTrailingCommaAndTail", "let becomes [\"a\",] ignored", R"(Let("becomes", List[Str("a")]))"},
        Case{"LetEmptyString", "let becomes \"\"", R"(Let("becomes", Str("")))"},
        Case{"LetUnquoted", "let kind Typo", R"(Err(UnexpectedToken("Typo")))"},
        Case{"LetTextAfterString", "let kind \"Typo\"x", R"(Err(UnexpectedToken("x")))"},
        Case{"LetListUnclosed", "let becomes [\"a\"", "Err(UnmatchedBrace)"},
        Case{"LetListWithoutComma", "let becomes [\"a\" \"b\"]", "Err(ExpectedComma)"},
        Case{"LetListOfOnlySpace", "let becomes [ ]", "Err(EndOfInput)"},
        Case{"LetListTabsThenSpacesAfterLastComma", "let becomes [\"a\",\t  ]", "Err(EndOfInput)"},
        Case{"LetNoSpaceBeforeValue", "let kind", "Err(EndOfInput)"},
        Case{"LetValueMissing", "let kind ", "Err(EndOfInput)"},
        // Tests, allowed texts and strings.
        Case{"TestTwoStrings", "test \"in it\" \"out it\"", R"(Test("in it", "out it"))"},
        Case{"TestSpaceAfterSecondString", "test \"in\" \"out\" ", R"(Err(UnexpectedToken(" ")))"},
        Case{"TestNoSpaceBetweenStrings", "test \"in\"\"out\"", R"(Err(UnexpectedToken("\"")))"},
        Case{"TestFirstStringAtEndOfText", "test \"in\"", "Err(EndOfInput)"},
        Case{"AllowsWithoutSpace", "allows\"fine\"", R"(Allows("fine"))"},
        Case{"AllowsTrailingSpace", "allows \"fine\" ", R"(Err(UnexpectedToken(" ")))"},
        Case{"AllowsUnclosed", "allows \"fine", "Err(EndOfInput)"},
        Case{"StringClosingOnLaterLine", "allows \"a\nb\" x\nexpr main x", R"(Err(UnexpectedToken(" ")))"},
        Case{"StringClosingAtEndOfLaterLine", "allows \"a\nb\"", R"(Err(UnexpectedToken("\n")))"},
        Case{"EscapedQuoteKeepsBackslash", R"(test "a \"b\" c" "x")", R"x(Test("a \\\"b\\\" c", "x"))x"},
        Case{"TwoBackslashesDoNotEscape", R"(test "a\\" "b")", R"x(Test("a\\\\", "b"))x"},
        Case{"OtherEscapesNotDecoded", R"(allows "tab\t\n")", R"x(Allows("tab\\t\\n"))x"},
        Case{"TypographicQuoteEndsString", "test \"say \u201Dhi\" \"x\"", R"(Err(UnexpectedToken("hi")))"},
        Case{"AnyQuoteOpensAnyCloses", "allows \u201Cfine\"", R"(Allows("fine"))"},
        // Comments and statement errors.
        Case{"CommentLine", "# a comment \nexpr main x",
             "Comment(\"# a comment \")\nExpr(\"main\", Word(\"x\"))"},
        Case{"IndentedComment", "  #x", R"(Comment("#x"))"},
        Case{"KeywordIsCaseSensitive", "Expr main x", R"(Err(UnexpectedToken("Expr")))"},
        Case{"UnknownKeyword", "exprs main x", R"(Err(UnexpectedToken("exprs")))"},
        Case{"LineStartingWithDecade", "1990s were", R"(Err(UnsupportedToken("1990s")))"},
        Case{"LineStartingWithPunctuation", "[a]", R"(Err(UnsupportedToken("[")))"},
        Case{"NumberInExpression", "expr main a 2", R"(Err(UnsupportedToken("2")))"},
        Case{"HostNameInExpression", "expr main notes.txt", R"(Err(UnsupportedToken("notes.txt")))"},
        Case{"NoSpaceAfterExpr", "expr(a)", R"(Err(UnexpectedToken("(")))"},
        Case{"ExprWithoutName", "expr ", "Err(EndOfInput)"},
        Case{"ReferenceAtLineEnd", "expr main a @\nexpr b x", "Err(EndOfInput)"},
        Case{"NegationAtLineEnd", "expr main !", "Err(EndOfInput)"},
        Case{"FirstErrorWins", "expr main [a\nlet kind Typo", "Err(UnmatchedBrace)"},
        // Carriage returns are neither spaces nor line breaks.
        Case{"CarriageReturnInExpr", "# rule\r\nexpr main x\r\n", R"(Err(UnsupportedToken("\r")))"},
        Case{"CarriageReturnAfterLet", "let kind \"Typo\"\r\n", R"(Err(UnexpectedToken("\r")))"},
        Case{"CarriageReturnAfterTest", "test \"a\" \"b\"\r\n", R"(Err(UnexpectedToken("\r")))"},
        Case{"CarriageReturnAfterAllows", "allows \"a\"\r\n", R"(Err(UnexpectedToken("\r")))"},
        Case{"CarriageReturnAfterExprKeyword", "expr\r\n", R"(Err(UnexpectedToken("\r")))"},
        // A whole rule.
        Case{"WholeRule",
             "# chock-full\n"
             "expr main [chalk, choke][( ), -]full\n"
             "let message \"Did you mean `chock-full`?\"\n"
             "let kind \"Typo\"\n"
             "let becomes \"chock-full\"\n"
             "test \"It was chalk full.\" \"It was chock-full.\"\n"
             "allows \"It was chock full.\"\n",
             "Comment(\"# chock-full\")\n"
             "Expr(\"main\", Sequence[Alternatives[Word(\"chalk\"), Word(\"choke\")], Alternatives[Whitespace, "
             "Punctuation(Hyphen)], Word(\"full\")])\n"
             "Let(\"message\", Str(\"Did you mean `chock-full`?\"))\n"
             "Let(\"kind\", Str(\"Typo\"))\n"
             "Let(\"becomes\", Str(\"chock-full\"))\n"
             "Test(\"It was chalk full.\", \"It was chock-full.\")\n"
             "Allows(\"It was chock full.\")"}),
    case_name);

// Single nodes as parsed, before any simplification; " +n" means n tokens
// were left unread.
class RuleNodes : public ::testing::TestWithParam<Case> {};

// The text is added to the failure message because the row's name alone does not show what was
// parsed.
TEST_P(RuleNodes, ParseTo) { EXPECT_EQ(node_outcome(GetParam().text), GetParam().expected) << GetParam().text; }

// Several rows mirror rows of the table above to separate the parser's work from the simplifier's:
// "[ADJ, NOUN]" is still two PosTags here, while as an expression it ends as PosTags(ADJ, NOUN).
// Others fix how much a prefix takes. In "@ x" the reference takes the very next token, which is
// the space, so the name is " " and one token is left. In "!a b" the negation covers just the
// word.
INSTANTIATE_TEST_SUITE_P(
    Nodes, RuleNodes,
    ::testing::Values(
        Case{"TrailingComma", "[a,]", R"(Alternatives[Word("a")])"},
        Case{"TrailingCommaAndSpace", "[a, ]", R"(Alternatives[Word("a")])"},
        Case{"TagAlternativesUnfolded", "[ADJ, NOUN]", "Alternatives[PosTags(ADJ), PosTags(NOUN)]"},
        Case{"TwoTokensInOneElement", "[a b]", "Err(ExpectedComma)"},
        Case{"TwoTokensInFirstOfTwo", "[a b, c]", "Err(ExpectedComma)"},
        Case{"GroupsAsElements", "[(all be it), (al be it)]",
             R"(Alternatives[Sequence[Word("all"), Whitespace, Word("be"), Whitespace, Word("it")], Sequence[Word("al"), Whitespace, Word("be"), Whitespace, Word("it")]])"},
        Case{"NestedSameBrackets", "[[a, b], c] d", R"(Alternatives[Alternatives[Word("a"), Word("b")], Word("c")] +2)"},
        Case{"OtherBracketsNotCounted", "( ] )", "Sequence[Whitespace, Punctuation(CloseSquare), Whitespace]"},
        Case{"Unclosed", "[a", "Err(UnmatchedBrace)"},
        Case{"OnlySpacesAfterOpener", "(  ", "Err(UnmatchedBrace)"},
        Case{"EmptyGroup", "()", "Sequence[]"},
        Case{"EmptyList", "[]", "Alternatives[]"},
        Case{"ListOfOnlySpace", "[ ]", "Err(EndOfInput)"},
        Case{"TabsThenSpacesAfterLastComma", "[a,\t  ]", "Err(EndOfInput)"},
        Case{"NegationTakesOneNode", "!a b", R"(Not(Word("a")) +2)"},
        Case{"NegatedGroup", "!(a b)", R"(Not(Sequence[Word("a"), Whitespace, Word("b")]))"},
        Case{"DoubleNegation", "!!a", R"(Not(Not(Word("a"))))"},
        Case{"ReferenceTakesNextToken", "@ x", R"(Reference(" ") +1)"},
        Case{"DollarDerives", "$be", R"(DerivedFrom("be"))"},
        Case{"OtherCurrencyIsPunctuation", "\u20AC", "Punctuation(Currency(Euro))"},
        Case{"CommaOutsideList", ",", "Punctuation(Comma)"},
        Case{"QuoteIsPunctuation", "\"", "Punctuation(Quote)"},
        Case{"ApostropheWord", "don't", R"(Word("don't"))"},
        Case{"LongWord", "internationalisation", R"(Word("internationalisation"))"},
        // The document lexer would read this as one bracketed token.
        Case{"BracketsAlwaysStandAlone", "[a-z]", "Err(ExpectedComma)"}),
    case_name);

// This entry point takes a bare expression, without the `expr` keyword or a name, and gives back
// one node instead of a list of statements. No cache is passed in.
TEST(RuleLangExprStr, ParsedAndSimplifiedUncached) {
  auto r = rulelang_parse_expr_str("[chalk, choke][( ), -]full");
  // The streamed text is evaluated just when the assertion fails, so `failure()` is not called on
  // a good result. The assertion also ends the test before `value()` could be read from a failed
  // one.
  ASSERT_TRUE(r) << r.failure().debug();
  EXPECT_EQ(rulelang_node_debug(r.value()),
            R"(Sequence[Alternatives[Word("chalk"), Word("choke")], Alternatives[Whitespace, Punctuation(Hyphen)], Word("full")])");

  // A single tag in brackets shows that the simplifier ran: straight from the node parser it would
  // still be an Alternatives around the tag.
  auto single = rulelang_parse_expr_str("[ADJ]");
  ASSERT_TRUE(single);
  EXPECT_EQ(rulelang_node_debug(single.value()), "PosTags(ADJ)");

  // A line break is no part of one expression.
  auto broken = rulelang_parse_expr_str("a\nb");
  ASSERT_FALSE(broken);
  // The expected text is a raw string, so it holds a backslash and the letter n: the debug form
  // prints the line break escaped.
  EXPECT_EQ(broken.failure().debug(), R"(UnsupportedToken("\n"))");
}

TEST(RuleLangStrings, ValueIsRawCharsBetweenQuotes) {
  // Read directly, so the value is seen without any dump's quoting.
  CharVec chars = chars_from_str(R"(  "a\"b \\" rest)");
  // The text starts with two spaces on purpose: the string reader steps over them, and the tokens
  // it reports as used include them.
  std::vector<Token> tokens = rulelang_lex(chars);
  auto r = rulelang_parse_string(tokens, chars);
  ASSERT_TRUE(r);
  // In the text the quote at index 5 follows a single backslash and does not close the string. The
  // two backslashes at 8 and 9 pair up, so the quote at 10 does. The value is the seven characters
  // from 3 to 9, with no backslash removed.
  EXPECT_EQ(chars_to_string(r.value().item), R"(a\"b \\)");
  // `consumed` is a count, so the last token used sits one below it. Span ends are exclusive: the
  // closing quote at index 10 ends at 11.
  EXPECT_EQ(tokens[r.value().consumed - 1].span.end, 11u);  // the closing quote is the last token used
}

TEST(RuleLangErrors, CarryACodePayloadAndSentence) {
  // The number is what fails here. The error can be read in three ways, and each is checked: kind
  // and payload for code, a sentence for people, and the debug form that the tables compare.
  auto r = rulelang_parse_text("expr main a 2");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.failure().kind, RuleLangErrorKind::UnsupportedToken);
  EXPECT_EQ(r.failure().payload, "2");
  EXPECT_EQ(r.error(), "The rule text holds a token that a rule expression cannot contain: \u201C2\u201D.");
  // The debug text quotes the payload of the kinds that carry one.
  EXPECT_EQ(RuleLangError::of(RuleLangErrorKind::UnmatchedBrace).debug(), "UnmatchedBrace");
  // `with` attaches a payload to the kind, `of` leaves it out; the debug form puts parentheses
  // after the kind just in the first case.
  EXPECT_EQ(RuleLangError::with(RuleLangErrorKind::UnableToResolveExpr, "later").debug(),
            R"(UnableToResolveExpr("later"))");
}

}  // namespace
}  // namespace corvel
