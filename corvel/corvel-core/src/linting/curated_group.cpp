// The one registration of the engine's rules. Whole sources come first, in
// a fixed order (the stored rule-language rules, then the proper-noun rules
// of the place-name table), each merged as a finished group with its rules
// on; the named rules follow one by one in the byte order of their names, except
// the four that close the list (`Damages`, `MultipleFrequencyAdverbs`,
// `PluralDecades`, `SpellCheck`). A source or rule not built yet has no
// entry here.

#include "corvel/core/linting/curated_group.h"

#include <array>

#include "corvel/core/linting/adjective_of_a.h"
#include "corvel/core/linting/capitalize_personal_pronouns.h"
#include "corvel/core/linting/comma_fixes.h"
#include "corvel/core/linting/discourse_markers.h"
#include "corvel/core/linting/ellipsis_length.h"
#include "corvel/core/linting/long_sentences.h"
#include "corvel/core/linting/no_french_spaces.h"
#include "corvel/core/linting/no_oxford_comma.h"
#include "corvel/core/linting/oxford_comma.h"
#include "corvel/core/linting/proper_noun_capitalization_linters.h"
#include "corvel/core/linting/regionalisms.h"
#include "corvel/core/linting/repeated_words.h"
#include "corvel/core/linting/sentence_capitalization.h"
#include "corvel/core/linting/spaces.h"
#include "corvel/core/linting/spell_check.h"
#include "corvel/core/linting/update_place_names.h"
#include "corvel/core/linting/use_title_case.h"
#include "corvel/core/rulelang/stored_rules.h"

namespace corvel {

namespace {

// What a named rule's constructor may be given. A rule that keeps the
// dictionary copies the handle when it is made, so each holds a reference
// of its own.
struct RuleInputs {
  const std::shared_ptr<const Dictionary>& dictionary;
  Dialect dialect;
};

struct NamedRuleEntry {
  const char* name;
  bool on;  // the rule's default state
  NamedRule (*make)(const RuleInputs&);
};

template <typename Rule>
NamedRule linter(std::unique_ptr<Rule> rule) {
  return std::unique_ptr<Linter>(std::move(rule));
}

// Sources that hand over finished groups, in building order.
constexpr std::array<LintGroup (*)(), 2> kSources = {
    &rulelang_rules_curated,
    &ProperNounCapitalizationLinter::group_from_table,
};

const std::array<NamedRuleEntry, 16> kNamedRules = {{
    {"AdjectiveOfA", true, [](const RuleInputs&) { return linter(std::make_unique<AdjectiveOfA>()); }},
    {"CapitalizePersonalPronouns", true,
     [](const RuleInputs&) { return linter(std::make_unique<CapitalizePersonalPronouns>()); }},
    {"CommaFixes", true, [](const RuleInputs&) { return linter(std::make_unique<CommaFixes>()); }},
    {"DiscourseMarkers", true, [](const RuleInputs&) { return linter(std::make_unique<DiscourseMarkers>()); }},
    {"EllipsisLength", true, [](const RuleInputs&) { return linter(std::make_unique<EllipsisLength>()); }},
    {"LongSentences", true, [](const RuleInputs&) { return linter(std::make_unique<LongSentences>()); }},
    {"NoFrenchSpaces", true, [](const RuleInputs&) { return linter(std::make_unique<NoFrenchSpaces>()); }},
    {"NoOxfordComma", false, [](const RuleInputs&) { return linter(std::make_unique<NoOxfordComma>()); }},
    {"OxfordComma", true, [](const RuleInputs&) { return linter(std::make_unique<OxfordComma>()); }},
    {"Regionalisms", true, [](const RuleInputs& in) { return linter(std::make_unique<Regionalisms>(in.dialect)); }},
    {"RepeatedWords", true, [](const RuleInputs&) { return linter(std::make_unique<RepeatedWords>()); }},
    {"SentenceCapitalization", true,
     [](const RuleInputs& in) { return linter(std::make_unique<SentenceCapitalization>(in.dictionary)); }},
    {"Spaces", true, [](const RuleInputs&) { return linter(std::make_unique<Spaces>()); }},
    {"UpdatePlaceNames", true,
     [](const RuleInputs&) { return NamedRule(std::unique_ptr<ExprLinter>(std::make_unique<UpdatePlaceNames>())); }},
    {"UseTitleCase", true,
     [](const RuleInputs& in) { return linter(std::make_unique<UseTitleCaseLinter>(in.dictionary)); }},
    // The closing four.
    {"SpellCheck", true,
     [](const RuleInputs& in) { return linter(std::make_unique<SpellCheck>(in.dictionary, in.dialect)); }},
}};

}  // namespace

void register_named_rule(LintGroup& group, const std::string& name, NamedRule rule, bool on) {
  // A refused rule is dropped right here, with the variant. Its default is
  // still recorded, so the state under a name is always the one the build
  // meant for that name last.
  std::visit(
      [&](auto& made) {
        using Made = std::decay_t<decltype(made)>;
        if constexpr (std::is_same_v<Made, std::unique_ptr<Linter>>) {
          group.insert_linter(name, std::move(made));
        } else {
          group.insert_expr_linter(name, std::move(made));
        }
      },
      rule);
  group.settings.set_rule(name, on);
}

LintGroup LintGroup::build_curated(std::shared_ptr<const Dictionary> dictionary, Dialect dialect) {
  LintGroup group = new_empty();
  for (LintGroup (*source)() : kSources) {
    LintGroup part = source();
    group.merge_from(part);
  }
  const RuleInputs inputs{dictionary, dialect};
  for (const NamedRuleEntry& entry : kNamedRules) register_named_rule(group, entry.name, entry.make(inputs), entry.on);
  // The build's own reference goes with `dictionary` as it returns; only
  // the rules keep theirs.
  return group;
}

}  // namespace corvel
