#pragma once
// Reading rule texts: statements, strings and expressions over the tokens
// of the engine's own lexer in its rule-language form (without the
// bracketed-token rule, so brackets always stand alone). Nothing is
// decoded: backslashes stay in strings as written.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "corvel/core/base/result.h"
#include "corvel/core/document/token.h"
#include "corvel/core/rulelang/error.h"
#include "corvel/core/rulelang/parse_cache.h"
#include "corvel/core/rulelang/statement.h"

namespace corvel {

/// Parses a whole rule text into its statements, simplifies every
/// expression until a pass over all of them changes nothing, and keeps the
/// result in the process-wide parse cache: every later call with the same
/// text returns the same shared tree. The first error (statements in text
/// order, each left to right) is the result; nothing is cached then.
/// Lines end with line feeds only: a carriage return is neither a space
/// nor a line break and makes its line fail.
Result<SharedRuleLangAst, RuleLangError> rulelang_parse_text(std::string_view text);
/// The same through the given cache instead of the process-wide one.
Result<SharedRuleLangAst, RuleLangError> rulelang_parse_text(std::string_view text, RuleLangParseCache& cache);

/// Parses one expression (what follows the name on an `expr` line) into a
/// `Sequence` node and simplifies it; not cached.
Result<RuleLangNode, RuleLangError> rulelang_parse_expr_str(std::string_view text);

/// @internal What a parsing step read and how many tokens it used.
template <typename T>
struct RuleLangParsed {
  T item;
  std::size_t consumed = 0;
};

/// @internal The rule-language tokens of chars: the plain lexer chain.
std::vector<Token> rulelang_lex(CharSlice chars);

/// @internal One node at the start of `tokens` (`EndOfInput` when empty).
Result<RuleLangParsed<RuleLangNode>, RuleLangError> rulelang_parse_node(TokenSlice tokens, CharSlice chars);
/// @internal Nodes one after another until the slice is used up; spaces
/// are nodes too. An empty slice gives no node.
Result<RuleLangParsed<std::vector<RuleLangNode>>, RuleLangError> rulelang_parse_sequence(TokenSlice tokens,
                                                                                       CharSlice chars);
/// @internal Comma-separated nodes, one node each, a trailing comma
/// allowed; the slice is what lies between the brackets.
Result<RuleLangParsed<std::vector<RuleLangNode>>, RuleLangError> rulelang_parse_node_list(TokenSlice tokens,
                                                                                        CharSlice chars);
/// @internal One quoted string after any space tokens: the raw chars
/// between its quotes (borrowed from `chars`). A quote after an odd number
/// of backslashes does not close it.
Result<RuleLangParsed<CharSlice>, RuleLangError> rulelang_parse_string(TokenSlice tokens, CharSlice chars);
/// @internal Comma-separated strings, as `rulelang_parse_node_list`.
Result<RuleLangParsed<std::vector<CharSlice>>, RuleLangError> rulelang_parse_string_list(TokenSlice tokens,
                                                                                       CharSlice chars);
/// @internal Given the slice that starts at an opener ("(", "[" or "<"),
/// the index of its closer, counting only brackets of the same kind; none
/// when it has none.
std::optional<std::size_t> rulelang_find_closer(TokenSlice tokens);

}  // namespace corvel
