#pragma once
// Compiling the members of a sub-match group, which stops at the first
// member that fails.

#include <functional>
#include <span>
#include <vector>

#include "corvel/core/base/result.h"
#include "corvel/core/expr/expr.h"
#include "corvel/core/rulelang/error.h"
#include "corvel/core/rulelang/node.h"

namespace corvel {

/// Compiles one node in the compiler's context (the rule's named
/// expressions bound in): an expression, or the node's error.
using RuleLangNodeCompiler = std::function<Result<ExprBox, RuleLangError>(const RuleLangNode&)>;

/// The members compiled in member order (none for an empty group). At the
/// first member that fails the rest are not compiled, the expressions
/// compiled so far are released, and that member's error is the result,
/// unchanged.
Result<std::vector<ExprBox>, RuleLangError> rulelang_compile_members(std::span<const RuleLangNode> members,
                                                                     const RuleLangNodeCompiler& compile);

}  // namespace corvel
