// Strings, statements, and the whole rule text.

#include "corvel/core/lexing/lexer.h"
#include "corvel/core/rulelang/optimize.h"
#include "corvel/core/rulelang/parser.h"
#include "tokens.h"

namespace corvel {

using namespace rulelang_tokens;

namespace {

using StmtResult = Result<RuleLangStmt, RuleLangError>;

RuleLangError unexpected(const Token& t, CharSlice chars) {
  return RuleLangError::with(RuleLangErrorKind::UnexpectedToken, text_of(t, chars));
}

RuleLangError end_of_input() { return RuleLangError::of(RuleLangErrorKind::EndOfInput); }

// A quote is escaped by an odd number of backslashes right before it.
bool is_escaped(CharSlice chars, std::size_t quote_start) {
  std::size_t backslashes = 0;
  while (quote_start > backslashes && chars[quote_start - backslashes - 1] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

// The tokens of one statement: the whole text's tokens, where the
// statement's keyword sits, and where its line ends (the newline token, or
// the end of the text).
struct Line {
  TokenSlice tokens;
  CharSlice chars;
  std::size_t start;
  std::size_t end;

  // The token at a position counted from the keyword, within the line.
  const Token* at(std::size_t pos) const { return start + pos < end ? &tokens[start + pos] : nullptr; }
  // The line's tokens from a position on.
  TokenSlice from(std::size_t pos) const {
    std::size_t first = std::min(start + pos, end);
    return tokens.subspan(first, end - first);
  }
  // The whole text's tokens from a position on (strings of `test` and
  // `allows` may look past their line for their closing quote).
  TokenSlice rest_from(std::size_t pos) const { return tokens.subspan(std::min(start + pos, tokens.size())); }

  // The statement must end exactly at token index `after` (the line's end).
  std::optional<RuleLangError> must_end_at(std::size_t after) const {
    if (after == end) return std::nullopt;
    // A string that closed on a later line leaves its own line's newline as
    // the fault when nothing follows it.
    if (after < tokens.size()) return unexpected(tokens[after], chars);
    return unexpected(tokens[end], chars);
  }
};

// A space token at the position, else the error the position calls for.
std::optional<RuleLangError> expect_space(const Line& line, std::size_t pos) {
  const Token* t = line.at(pos);
  if (t == nullptr) return end_of_input();
  if (!is_space(*t)) return unexpected(*t, line.chars);
  return std::nullopt;
}

StmtResult parse_expr(const Line& line) {
  if (auto e = expect_space(line, 1)) return *e;
  const Token* name = line.at(2);
  if (name == nullptr) return end_of_input();
  // Position 3 only separates the name from the expression.
  auto members = rulelang_parse_sequence(line.from(4), line.chars);
  if (!members) return members.failure();
  return rulelang_owned_expr(chars_of(*name, line.chars), RuleLangNode::sequence(std::move(members.value().item)));
}

StmtResult parse_let(const Line& line) {
  if (auto e = expect_space(line, 1)) return *e;
  const Token* name = line.at(2);
  if (name == nullptr) return end_of_input();
  if (auto e = expect_space(line, 3)) return *e;
  const Token* first = line.at(4);
  if (first == nullptr) return end_of_input();
  const TokenSlice value_tokens = line.from(4);

  if (auto str = rulelang_parse_string(value_tokens, line.chars)) {
    const std::size_t after = str.value().consumed;
    for (std::size_t k = after; k < value_tokens.size(); ++k) {
      if (!is_space(value_tokens[k])) return unexpected(value_tokens[after], line.chars);
    }
    return rulelang_owned_value(chars_of(*name, line.chars),
                                RuleLangValue::str(chars_to_string(str.value().item)));
  }
  if (first->kind.is_punct(PunctKind::OpenSquare)) {
    auto closer = rulelang_find_closer(value_tokens);
    if (!closer) return RuleLangError::of(RuleLangErrorKind::UnmatchedBrace);
    auto strings = rulelang_parse_string_list(value_tokens.subspan(1, *closer - 1), line.chars);
    if (!strings) return strings.failure();
    std::vector<RuleLangValue> items;
    items.reserve(strings.value().item.size());
    for (CharSlice s : strings.value().item) items.push_back(RuleLangValue::str(chars_to_string(s)));
    // Whatever follows the closing bracket on the line is not read.
    return rulelang_owned_value(chars_of(*name, line.chars), RuleLangValue::list(std::move(items)));
  }
  return unexpected(*first, line.chars);
}

StmtResult parse_test(const Line& line) {
  const TokenSlice rest = line.rest_from(1);
  auto text = rulelang_parse_string(rest, line.chars);
  if (!text) return text.failure();
  const std::size_t between = text.value().consumed;
  if (between == rest.size()) return end_of_input();
  if (!is_space(rest[between])) return unexpected(rest[between], line.chars);
  auto expected = rulelang_parse_string(rest.subspan(between), line.chars);
  if (!expected) return expected.failure();
  if (auto e = line.must_end_at(line.start + 1 + between + expected.value().consumed)) return *e;
  return rulelang_owned_text(text.value().item, expected.value().item);
}

StmtResult parse_allows(const Line& line) {
  auto text = rulelang_parse_string(line.rest_from(1), line.chars);
  if (!text) return text.failure();
  if (auto e = line.must_end_at(line.start + 1 + text.value().consumed)) return *e;
  return RuleLangStmt{rulelang_stmt::Allows{chars_to_string(text.value().item)}};
}

StmtResult parse_comment(const Line& line) {
  const Token& hash = line.tokens[line.start];
  const Token& last = line.tokens[line.end - 1];
  return RuleLangStmt{rulelang_stmt::Comment{
      chars_to_string(line.chars.subspan(hash.span.start, last.span.end - hash.span.start))}};
}

struct Keyword {
  std::string_view word;
  StmtResult (*parse)(const Line&);
};

constexpr Keyword keywords[] = {
    {"expr", parse_expr},
    {"let", parse_let},
    {"test", parse_test},
    {"allows", parse_allows},
};

StmtResult parse_statement(const Line& line) {
  const Token& first = line.tokens[line.start];
  if (first.kind.is_word()) {
    const std::string word = text_of(first, line.chars);
    for (const auto& k : keywords) {
      if (k.word == word) return k.parse(line);
    }
    return unexpected(first, line.chars);
  }
  if (first.kind.is_punct(PunctKind::Hash)) return parse_comment(line);
  return RuleLangError::with(RuleLangErrorKind::UnsupportedToken, text_of(first, line.chars));
}

Result<std::vector<RuleLangStmt>, RuleLangError> parse_statements(TokenSlice tokens, CharSlice chars) {
  std::vector<RuleLangStmt> statements;
  std::size_t i = 0;
  const std::size_t n = tokens.size();
  while (i < n) {
    while (i < n && (is_space(tokens[i]) || is_newline(tokens[i]))) ++i;
    if (i == n) break;
    std::size_t end = i;
    while (end < n && !is_newline(tokens[end])) ++end;
    auto stmt = parse_statement(Line{tokens, chars, i, end});
    if (!stmt) return stmt.failure();
    statements.push_back(std::move(stmt.value()));
    i = end + 1;
  }
  return statements;
}

// Passes over every expression together until one whole pass changes
// nothing: a change anywhere buys every expression another pass.
void simplify_all(std::vector<RuleLangStmt>& statements) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (RuleLangStmt& s : statements) {
      if (auto* e = std::get_if<rulelang_stmt::Expr>(&s.value)) changed |= rulelang_simplify(e->expr);
    }
  }
}

}  // namespace

std::vector<Token> rulelang_lex(CharSlice chars) { return lex_all(chars, LexMode::Plain); }

Result<RuleLangParsed<CharSlice>, RuleLangError> rulelang_parse_string(TokenSlice tokens, CharSlice chars) {
  std::size_t i = skip_spaces(tokens, 0);
  if (i == tokens.size()) return end_of_input();
  if (!is_quote(tokens[i])) return unexpected(tokens[i], chars);
  const std::size_t open = i;
  for (std::size_t j = open + 1; j < tokens.size(); ++j) {
    if (!is_quote(tokens[j]) || is_escaped(chars, tokens[j].span.start)) continue;
    const std::size_t from = tokens[open].span.end;
    return RuleLangParsed<CharSlice>{chars.subspan(from, tokens[j].span.start - from), j + 1};
  }
  return end_of_input();
}

Result<SharedRuleLangAst, RuleLangError> rulelang_parse_text(std::string_view text, RuleLangParseCache& cache) {
  if (SharedRuleLangAst hit = cache.lookup(text)) return hit;
  const CharVec chars = chars_from_str(text);
  const std::vector<Token> tokens = rulelang_lex(chars);
  auto statements = parse_statements(tokens, chars);
  if (!statements) return statements.failure();
  simplify_all(statements.value());
  // The lock is not held while parsing: two threads may parse one text at
  // once, and the later insertion replaces the earlier.
  auto ast = std::make_shared<const RuleLangAst>(std::move(statements.value()));
  cache.insert(text, ast);
  return SharedRuleLangAst(std::move(ast));
}

Result<SharedRuleLangAst, RuleLangError> rulelang_parse_text(std::string_view text) {
  return rulelang_parse_text(text, rulelang_parse_cache());
}

Result<RuleLangNode, RuleLangError> rulelang_parse_expr_str(std::string_view text) {
  const CharVec chars = chars_from_str(text);
  const std::vector<Token> tokens = rulelang_lex(chars);
  auto members = rulelang_parse_sequence(tokens, chars);
  if (!members) return members.failure();
  RuleLangNode node = RuleLangNode::sequence(std::move(members.value().item));
  rulelang_simplify_fully(node);
  return node;
}

}  // namespace corvel
