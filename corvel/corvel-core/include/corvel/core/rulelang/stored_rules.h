#pragma once
// The phrase rules the engine carries as rule-language texts, and the lint
// group they are built into.

#include <span>
#include <string_view>

#include "corvel/core/linting/lint_group.h"

namespace corvel {

/// One stored rule: its CamelCase name and its whole rule text.
struct StoredRule {
  std::string_view name;
  std::string_view text;
};

/// The stored rules in ascending byte order of their names (capitals
/// before small letters), written when the library is built from one file
/// per rule. Constant for the life of the process.
std::span<const StoredRule> rulelang_rules_generated_list();

/// A new group holding every stored rule, built afresh from its text (only
/// the parse is shared, through the parse cache), as an expression rule
/// under its name, each enabled, and no whole-document rule. Needs neither
/// a dictionary nor a dialect. A stored text that does not build is a fault
/// of the program's build: it throws through
/// `rulelang_built_in_rule_failed` and no group is returned.
LintGroup rulelang_rules_curated();

/// @internal `rulelang_rules_curated` over the given list, in its order.
LintGroup rulelang_rules_from(std::span<const StoredRule> rules);

}  // namespace corvel
