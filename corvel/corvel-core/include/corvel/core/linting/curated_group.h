#pragma once
// The pieces of the curated group's build that its tests reach: the one
// registration step every named rule goes through. The build itself is
// `LintGroup::build_curated`.

#include <memory>
#include <string>
#include <variant>

#include "corvel/core/linting/lint_group.h"

namespace corvel {

/// A named rule as its constructor makes it; its kind decides its map.
using NamedRule = std::variant<std::unique_ptr<Linter>, std::unique_ptr<ExprLinter>>;

/// Registers one named rule: when either map of the group already holds
/// `name`, the new rule is dropped with all it holds and the earlier one
/// stays; otherwise it goes into the map of its kind. Either way `on` is
/// recorded under the name, replacing any state recorded there before.
/// @internal
void register_named_rule(LintGroup& group, const std::string& name, NamedRule rule, bool on);

}  // namespace corvel
