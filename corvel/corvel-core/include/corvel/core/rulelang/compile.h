#pragma once
// Turning parsed rule-language expressions into matching expressions over
// tokens: one step per node kind, so a rule text means the same thing
// wherever it is compiled.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "corvel/core/base/result.h"
#include "corvel/core/expr/expr.h"
#include "corvel/core/rulelang/error.h"
#include "corvel/core/rulelang/node.h"

namespace corvel {

/// The named expressions of one rule text compiled so far, by their exact
/// (case-sensitive) name. A reference holds another handle on the entry,
/// never a copy, so an expression used in several places is compiled once.
/// The table belongs to one build and is dropped when it ends.
using RuleLangRefTable = std::unordered_map<std::string, std::shared_ptr<const Expr>>;

/// Compiles the node and its children, children first in written order.
/// A whitespace node becomes a whitespace run, `PROG` a progressive-verb
/// step, a tag set a tag-set step, a word a one-word step (ASCII letters
/// compared without case, every other char exactly, same length), `$word`
/// a derived-word step, a punctuation node a punctuation step, `!x` a
/// negation, `( )` a sequence, `[ ]` the first alternative that matches,
/// `< >` a narrowing step, `@name` a handle on the table's entry, `*` any
/// one token. The first child that fails ends the compilation with its
/// error, and what was built is released. A reference to a name the table
/// lacks is `UnableToResolveExpr` carrying the name. The table is only
/// read.
Result<ExprBox, RuleLangError> rulelang_compile_node(const RuleLangNode& node, const RuleLangRefTable& table);

/// Parses one expression text (what follows the name on an `expr` line)
/// and compiles it with an empty table: its parse error as it is, and any
/// `@name` in it fails with `UnableToResolveExpr`.
Result<ExprBox, RuleLangError> rulelang_compile_expr_str(std::string_view text);

/// The one way a rule text built into the program reports that it does not
/// build: throws an `InvariantError` whose message names the rule and gives
/// the error's debug text ("The built-in rule “AfterAll” does not build:
/// UnableToResolveExpr("x")."). Such a text is a fault of the program's
/// build, never of the user's text.
[[noreturn]] void rulelang_built_in_rule_failed(std::string_view rule_name, const RuleLangError& error);

}  // namespace corvel
