// The one registration of the engine's rules. Sources come in a fixed
// order, each merged as a finished group with its rules on (the stored
// rule-language rules first, then the proper-noun rules); the named
// rules follow one by one in the byte order of their names, except the
// four that close the list (`Damages`, `MultipleFrequencyAdverbs`,
// `PluralDecades`, `SpellCheck`). Rules not built yet have no entry here.

#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/proper_noun_capitalization_linters.h"
#include "corvel/core/linting/sentence_capitalization.h"
#include "corvel/core/linting/spell_check.h"
#include "corvel/core/linting/use_title_case.h"
#include "corvel/core/rulelang/stored_rules.h"

namespace corvel {

namespace {

// A refused name still records the refused rule's default, so the state
// under a name is always that of the rule the build meant for it.
void register_linter(LintGroup& group, const std::string& name, std::unique_ptr<Linter> rule, bool on) {
  group.insert_linter(name, std::move(rule));
  group.settings.set_rule(name, on);
}

}  // namespace

LintGroup LintGroup::build_curated(std::shared_ptr<const Dictionary> dictionary, Dialect dialect) {
  LintGroup group = new_empty();

  LintGroup stored = rulelang_rules_curated();
  group.merge_from(stored);

  LintGroup proper_nouns = ProperNounCapitalizationLinter::group_from_table();
  group.merge_from(proper_nouns);

  register_linter(group, "SentenceCapitalization", std::make_unique<SentenceCapitalization>(dictionary), true);
  register_linter(group, "UseTitleCase", std::make_unique<UseTitleCaseLinter>(dictionary), true);

  register_linter(group, "SpellCheck", std::make_unique<SpellCheck>(dictionary, dialect), true);
  return group;
}

}  // namespace corvel
