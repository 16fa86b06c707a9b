/*
 * Turns a parsed rule tree into the expression that matches tokens. Leaf nodes become a single
 * step; nodes with children compile those first, through the same function, and wrap the results.
 * The first child that fails ends the work, and its error travels outward unchanged. Named
 * references are looked up in the caller's table during compilation, so a definition must be in
 * the table before a node that refers to it is compiled.
 */
#include "corvel/core/rulelang/compile.h"

#include <type_traits>

#include "corvel/core/base/invariant.h"
#include "corvel/core/expr/combinators.h"
#include "corvel/core/expr/narrowing.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/expr/step.h"
#include "corvel/core/rulelang/compile_members.h"
#include "corvel/core/rulelang/parser.h"
#include "corvel/core/spell/word_hash.h"

namespace corvel {

namespace {

namespace node = rulelang_node;

// The callback leads back into rulelang_compile_node with the same table, so references resolve
// alike at any depth of nesting.
Result<std::vector<ExprBox>, RuleLangError> compile_all(const std::vector<RuleLangNode>& members,
                                                        const RuleLangRefTable& table) {
  return rulelang_compile_members(members, [&](const RuleLangNode& m) { return rulelang_compile_node(m, table); });
}

}  // namespace

Result<ExprBox, RuleLangError> rulelang_compile_node(const RuleLangNode& n, const RuleLangRefTable& table) {
  // The return type is spelled out because std::visit needs one type from all branches, while some
  // of them return a box and others an error.
  return std::visit(
      [&](const auto& v) -> Result<ExprBox, RuleLangError> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, node::Whitespace>) {
          return box(WhitespaceStep());
        } else if constexpr (std::is_same_v<T, node::ProgressiveVerb>) {
          return box(TokenStep(token_pred::progressive_verb));
        } else if constexpr (std::is_same_v<T, node::PosTags>) {
          return box(PosTagSet::of(v.tags.tags()));
        } else if constexpr (std::is_same_v<T, node::Word>) {
          // Case is left as written: the step folds A to Z when it runs.
          return box(WordStep(chars_to_string(v.chars.content())));
        } else if constexpr (std::is_same_v<T, node::DerivedFrom>) {
          return box(DerivedFrom(word_hash(v.chars.content())));
        } else if constexpr (std::is_same_v<T, node::Punctuation>) {
          return box(PunctuationStep(v.value));
        } else if constexpr (std::is_same_v<T, node::Not>) {
          auto operand = rulelang_compile_node(*v.operand, table);
          if (!operand) return operand.failure();
          return box(Not(std::move(operand.value())));
        } else if constexpr (std::is_same_v<T, node::Sequence>) {
          auto members = compile_all(v.members, table);
          if (!members) return members.failure();
          ExprSequence sequence;
          // Members are moved in as written, since a sequence matches its steps in order; an empty
          // list gives a sequence without steps.
          for (ExprBox& m : members.value()) sequence.then(std::move(m));
          return box(std::move(sequence));
        } else if constexpr (std::is_same_v<T, node::Alternatives>) {
          auto members = compile_all(v.members, table);
          if (!members) return members.failure();
          return box(FirstOf(std::move(members.value())));
        } else if constexpr (std::is_same_v<T, node::SubMatch>) {
          auto members = compile_all(v.members, table);
          if (!members) return members.failure();
          return box(NarrowingStep(std::move(members.value())));
        } else if constexpr (std::is_same_v<T, node::Reference>) {
          auto found = table.find(chars_to_string(v.name.content()));
          if (found == table.end()) {
            // The payload is the name that was looked up, so the message can quote what is
            // undefined.
            return RuleLangError::with(RuleLangErrorKind::UnableToResolveExpr, chars_to_string(v.name.content()));
          }
          return box(ReferenceStep(found->second));
        } else {
          // A node kind added to the variant without a branch above stops the build here instead
          // of being compiled as AnyToken.
          static_assert(std::is_same_v<T, node::AnyToken>);
          return box(AnyToken());
        }
      },
      n.value);
}

Result<ExprBox, RuleLangError> rulelang_compile_expr_str(std::string_view text) {
  auto parsed = rulelang_parse_expr_str(text);
  if (!parsed) return parsed.failure();
  // The table is empty, so a text on its own cannot use references: one that is reached ends in
  // UnableToResolveExpr.
  return rulelang_compile_node(parsed.value(), RuleLangRefTable{});
}

// For rules that ship with the program, where a build error is a broken invariant and not bad user
// input. The report carries the debug form of the error, with its kind and any payload.
void rulelang_built_in_rule_failed(std::string_view rule_name, const RuleLangError& error) {
  invariant_failure("The built-in rule \u201C" + std::string(rule_name) + "\u201D does not build: " + error.debug() +
                    ".");
}

}  // namespace corvel
