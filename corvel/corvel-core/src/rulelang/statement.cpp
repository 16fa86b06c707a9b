/*
 * Compares rule statements and values, builds statements that own their text, and prints them for
 * debugging. Values can nest, so comparing and printing them recurses through lists. The chains of
 * get_if tests finish with a plain std::get for the last remaining kind, so a new kind of
 * statement or value needs its own branch before that point.
 */
#include "corvel/core/rulelang/statement.h"

#include "corvel/core/base/invariant.h"
#include "corvel/core/rulelang/error.h"

namespace corvel {

bool RuleLangValue::operator==(const RuleLangValue& other) const {
  // Equal indexes guarantee that both sides hold the same kind, which the std::get calls on
  // `other` depend on.
  if (value.index() != other.value.index()) return false;
  if (const auto* s = std::get_if<Str>(&value)) return s->text == std::get<Str>(other.value).text;
  // Compares length, then items in order, coming back to this operator for each pair: ["a", "b"]
  // differs from ["b", "a"].
  return std::get<List>(value).items == std::get<List>(other.value).items;
}

bool RuleLangStmt::operator==(const RuleLangStmt& other) const {
  namespace s = rulelang_stmt;
  if (value.index() != other.value.index()) return false;
  if (const auto* a = get_if<s::Let>()) {
    const auto& b = std::get<s::Let>(other.value);
    return a->name == b.name && a->value == b.value;
  }
  if (const auto* a = get_if<s::Expr>()) {
    const auto& b = std::get<s::Expr>(other.value);
    return a->name == b.name && a->expr == b.expr;
  }
  if (const auto* a = get_if<s::Comment>()) return a->text == std::get<s::Comment>(other.value).text;
  if (const auto* a = get_if<s::Test>()) {
    const auto& b = std::get<s::Test>(other.value);
    return a->text == b.text && a->expected == b.expected;
  }
  return std::get<s::Allows>(value).text == std::get<s::Allows>(other.value).text;
}

// Copies both slices, because the parser's character buffer is gone once parsing returns while the
// statement lives on in the tree.
RuleLangStmt rulelang_owned_text(CharSlice text, CharSlice expected) {
  return RuleLangStmt{rulelang_stmt::Test{chars_to_string(text), chars_to_string(expected)}};
}

RuleLangStmt rulelang_owned_expr(CharSlice name, RuleLangNode expr) {
  return RuleLangStmt{rulelang_stmt::Expr{chars_to_string(name), std::move(expr)}};
}

RuleLangStmt rulelang_owned_value(CharSlice name, RuleLangValue value) {
  return RuleLangStmt{rulelang_stmt::Let{chars_to_string(name), std::move(value)}};
}

// Joins the members' tags in member order without removing repeats: sets {A, B} and {B, C} give A,
// B, B, C. Each member must be a tag set; any other node is a broken invariant, so callers have to
// check before merging.
UposTagList RuleLangAst::merge_tag_sets(std::span<const RuleLangNode> members) {
  UposTagList merged;
  for (const RuleLangNode& m : members) {
    const auto* tags = m.get_if<rulelang_node::PosTags>();
    if (tags == nullptr) invariant_failure("Only alternatives of tag sets are merged into one tag set.");
    merged.extend(tags->tags);
  }
  return merged;
}

std::string rulelang_value_debug(const RuleLangValue& value) {
  if (const auto* s = std::get_if<RuleLangValue::Str>(&value.value)) return "Str(" + rulelang_quote(s->text) + ")";
  std::string out = "List[";
  const auto& items = std::get<RuleLangValue::List>(value.value).items;
  // The separator goes before each item but the first, so an empty list prints as List[].
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += rulelang_value_debug(items[i]);
  }
  out += ']';
  return out;
}

std::string rulelang_stmt_debug(const RuleLangStmt& stmt) {
  namespace s = rulelang_stmt;
  if (const auto* a = stmt.get_if<s::Let>()) {
    return "Let(" + rulelang_quote(a->name) + ", " + rulelang_value_debug(a->value) + ")";
  }
  if (const auto* a = stmt.get_if<s::Expr>()) {
    return "Expr(" + rulelang_quote(a->name) + ", " + rulelang_node_debug(a->expr) + ")";
  }
  if (const auto* a = stmt.get_if<s::Comment>()) return "Comment(" + rulelang_quote(a->text) + ")";
  if (const auto* a = stmt.get_if<s::Test>()) {
    return "Test(" + rulelang_quote(a->text) + ", " + rulelang_quote(a->expected) + ")";
  }
  return "Allows(" + rulelang_quote(std::get<s::Allows>(stmt.value).text) + ")";
}

// One line per statement, the last one also ending in a newline; a tree without statements gives
// an empty string.
std::string rulelang_ast_debug(const RuleLangAst& ast) {
  std::string out;
  for (const auto& stmt : ast.statements()) {
    out += rulelang_stmt_debug(stmt);
    out += '\n';
  }
  return out;
}

}  // namespace corvel
