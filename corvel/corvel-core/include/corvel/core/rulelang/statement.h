#pragma once
// The statements of a parsed rule text, and the parsed text itself.

#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "corvel/core/base/chars.h"
#include "corvel/core/rulelang/node.h"

namespace corvel {

/// The value of a `let`: one text, or a list of values in written order
/// (the parser puts only texts in a list).
struct RuleLangValue {
  struct Str {
    std::string text;
  };
  struct List {
    std::vector<RuleLangValue> items;
  };
  std::variant<Str, List> value;

  /// A text value.
  static RuleLangValue str(std::string text) { return RuleLangValue{Str{std::move(text)}}; }
  /// A list value, items in written order.
  static RuleLangValue list(std::vector<RuleLangValue> items) { return RuleLangValue{List{std::move(items)}}; }
  /// Same variant with equal contents.
  bool operator==(const RuleLangValue& other) const;
};

/// The statement variants, in their fixed order.
namespace rulelang_stmt {
/// `let name value`.
struct Let {
  std::string name;
  RuleLangValue value;
};
/// `expr name expression`; the expression is a `Sequence` when parsed and
/// may be any node once simplified.
struct Expr {
  std::string name;
  RuleLangNode expr;
};
/// A whole line from its "#" to its end, "#" included.
struct Comment {
  std::string text;
};
/// `test "text" "expected"`: the rule turns the text into the expected one.
struct Test {
  std::string text;
  std::string expected;
};
/// `allows "text"`: the rule finds nothing in the text.
struct Allows {
  std::string text;
};
}  // namespace rulelang_stmt

/// One statement of a rule text.
struct RuleLangStmt {
  std::variant<rulelang_stmt::Let, rulelang_stmt::Expr, rulelang_stmt::Comment, rulelang_stmt::Test,
               rulelang_stmt::Allows>
      value;

  /// The variant's payload when the statement is of variant T, else null.
  template <typename T>
  const T* get_if() const {
    return std::get_if<T>(&value);
  }
  /// Same variant with equal contents.
  bool operator==(const RuleLangStmt& other) const;
};

/// The statement of two texts (a test's input and its expected output),
/// copied from the borrowed chars of the rule text.
RuleLangStmt rulelang_owned_text(CharSlice text, CharSlice expected);
/// The named expression; takes the tree over and copies the borrowed name.
RuleLangStmt rulelang_owned_expr(CharSlice name, RuleLangNode expr);
/// The named value (`let`); takes the value over and copies the borrowed
/// name.
RuleLangStmt rulelang_owned_value(CharSlice name, RuleLangValue value);

/// A parsed rule text: its statements in text order. Immutable once built;
/// the parse cache and every rule built from the text share one copy.
class RuleLangAst {
public:
  explicit RuleLangAst(std::vector<RuleLangStmt> statements) : statements_(std::move(statements)) {}

  /// The statements in text order.
  const std::vector<RuleLangStmt>& statements() const { return statements_; }

  /// The tags of all members in member order, duplicates kept: how the
  /// simplifier folds alternatives of tag sets into one tag set. A member
  /// that is not a tag set breaks the simplifier's invariant and throws an
  /// `InvariantError`.
  static UposTagList merge_tag_sets(std::span<const RuleLangNode> members);

private:
  std::vector<RuleLangStmt> statements_;
};

using SharedRuleLangAst = std::shared_ptr<const RuleLangAst>;

/// The debug dump of a value: `Str("kelvin")`, `List[Str("a"), Str("b")]`.
std::string rulelang_value_debug(const RuleLangValue& value);
/// The debug dump of a statement: `Let("kind", Str("Typo"))`,
/// `Expr("main", Sequence[...])`, `Comment("# x")`, `Test("a", "b")`,
/// `Allows("a")`.
std::string rulelang_stmt_debug(const RuleLangStmt& stmt);
/// Every statement's dump, one per line, each line ending with "\n".
std::string rulelang_ast_debug(const RuleLangAst& ast);

}  // namespace corvel
