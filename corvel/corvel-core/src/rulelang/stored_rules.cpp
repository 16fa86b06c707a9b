#include "corvel/core/rulelang/stored_rules.h"

#include "corvel/core/rulelang/compile.h"
#include "corvel/core/rulelang/rule_linter.h"

namespace corvel {

LintGroup rulelang_rules_curated() { return rulelang_rules_from(rulelang_rules_generated_list()); }

LintGroup rulelang_rules_from(std::span<const StoredRule> rules) {
  LintGroup group = LintGroup::new_empty();
  for (const StoredRule& rule : rules) {
    auto linter = rulelang_linter_from_text(rule.text);
    if (!linter) rulelang_built_in_rule_failed(rule.name, linter.failure());
    // The group starts empty and the names are unique: no insert is refused.
    group.insert_expr_linter(std::string(rule.name), std::move(linter.value()));
  }
  LintGroupSettings::set_all(group, RuleState::On);
  return group;
}

}  // namespace corvel
