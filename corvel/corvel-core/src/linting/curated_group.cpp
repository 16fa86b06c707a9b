// The one registration of the engine's rules. Whole sources come first, in
// a fixed order (the stored rule-language rules, the phrase-pair
// corrections, the proper-noun rules of the place-name table, the closed
// compounds, the initialisms), each merged as a finished group with its rules
// on; the named rules follow one by one in the byte order of their names, except
// the four that close the list (`Damages`, `MultipleFrequencyAdverbs`,
// `PluralDecades`, `SpellCheck`). A source or rule not built yet has no
// entry here.

#include "corvel/core/linting/curated_group.h"

#include <array>

#include "corvel/core/linting/a_while.h"
#include "corvel/core/linting/adjective_double_degree.h"
#include "corvel/core/linting/adjective_of_a.h"
#include "corvel/core/linting/after_later.h"
#include "corvel/core/linting/all_hell_break_loose.h"
#include "corvel/core/linting/amounts_for.h"
#include "corvel/core/linting/an_a.h"
#include "corvel/core/linting/and_in.h"
#include "corvel/core/linting/another_think_coming.h"
#include "corvel/core/linting/back_in_the_day.h"
#include "corvel/core/linting/by_accident.h"
#include "corvel/core/linting/cant.h"
#include "corvel/core/linting/capitalize_personal_pronouns.h"
#include "corvel/core/linting/cautionary_tale.h"
#include "corvel/core/linting/closed_compounds.h"
#include "corvel/core/linting/comma_fixes.h"
#include "corvel/core/linting/currency_placement.h"
#include "corvel/core/linting/day_and_age.h"
#include "corvel/core/linting/despite_of.h"
#include "corvel/core/linting/discourse_markers.h"
#include "corvel/core/linting/ellipsis_length.h"
#include "corvel/core/linting/far_be_it.h"
#include "corvel/core/linting/feel_fell.h"
#include "corvel/core/linting/flesh_out_vs_full_fledged.h"
#include "corvel/core/linting/for_noun.h"
#include "corvel/core/linting/hereby.h"
#include "corvel/core/linting/i_am_agreement.h"
#include "corvel/core/linting/initialism_linter.h"
#include "corvel/core/linting/interested_in.h"
#include "corvel/core/linting/lead_rise_to.h"
#include "corvel/core/linting/let_to_do.h"
#include "corvel/core/linting/long_sentences.h"
#include "corvel/core/linting/misspell.h"
#include "corvel/core/linting/missing_to.h"
#include "corvel/core/linting/modal_seem.h"
#include "corvel/core/linting/multiple_sequential_pronouns.h"
#include "corvel/core/linting/nail_on_the_head.h"
#include "corvel/core/linting/no_french_spaces.h"
#include "corvel/core/linting/no_oxford_comma.h"
#include "corvel/core/linting/once_or_twice.h"
#include "corvel/core/linting/ought_to_be.h"
#include "corvel/core/linting/oxford_comma.h"
#include "corvel/core/linting/phrasal_verb_as_compound_noun.h"
#include "corvel/core/linting/phrase_pair_corrections.h"
#include "corvel/core/linting/prepositions.h"
#include "corvel/core/linting/progressive_needs_be.h"
#include "corvel/core/linting/pronoun_inflection_be.h"
#include "corvel/core/linting/pronoun_knew.h"
#include "corvel/core/linting/proper_noun_capitalization_linters.h"
#include "corvel/core/linting/redundant_additive_adverbs.h"
#include "corvel/core/linting/regionalisms.h"
#include "corvel/core/linting/repeated_words.h"
#include "corvel/core/linting/rise_the_ranks.h"
#include "corvel/core/linting/sentence_capitalization.h"
#include "corvel/core/linting/sought_after.h"
#include "corvel/core/linting/spaces.h"
#include "corvel/core/linting/spell_check.h"
#include "corvel/core/linting/then_than.h"
#include "corvel/core/linting/theses_these.h"
#include "corvel/core/linting/throw_away.h"
#include "corvel/core/linting/throw_rubbish.h"
#include "corvel/core/linting/update_place_names.h"
#include "corvel/core/linting/use_title_case.h"
#include "corvel/core/linting/verb_phrases.h"
#include "corvel/core/linting/vice_versa.h"
#include "corvel/core/linting/vicious_loop.h"
#include "corvel/core/linting/whereas.h"
#include "corvel/core/linting/wish_could.h"
#include "corvel/core/rulelang/stored_rules.h"

namespace corvel {

namespace {

// What a named rule's constructor may be given. A rule that keeps the
// dictionary copies the handle when it is made, so each holds a reference
// of its own.
struct RuleInputs {
  // Refers to the parameter of build_curated, so a RuleInputs must not outlive that call. A
  // factory may read it while it runs but must not store the struct or its address in a rule.
  const std::shared_ptr<const Dictionary>& dictionary;
  // Held by value, so a rule can keep it without regard to lifetime. AnA, Regionalisms and
  // SpellCheck receive it from their factories below.
  Dialect dialect;
};

// One row of the table of named rules. It holds a factory and not a rule, because a rule is handed
// over to the group that takes it; each build therefore makes objects of its own, and the constant
// table can serve any number of builds.
struct NamedRuleEntry {
  // The key for both the rule and its setting. It is a string of its own and need not equal the
  // class name: "UseTitleCase" is made from UseTitleCaseLinter. Renaming a class leaves the key
  // alone, and changing the key changes the name that settings must use.
  const char* name;
  // False does not skip the rule: NoOxfordComma is still made and offered to the group, and only
  // the state recorded for it differs.
  bool on;  // the rule's default state
  // A plain function pointer, so a lambda in the table cannot capture anything. Whatever a
  // constructor needs has to come through RuleInputs.
  NamedRule (*make)(const RuleInputs&);
};

// Wraps a rule that lints a whole document itself. The result holds the Linter alternative, which
// is what later sends the rule to insert_linter; expr_rule is its counterpart for rules that go to
// insert_expr_linter.
template <typename Rule>
NamedRule linter(std::unique_ptr<Rule> rule) {
  // Converting to the base pointer here settles which alternative the variant holds. Ownership
  // moves along with it, and `rule` is left empty.
  return std::unique_ptr<Linter>(std::move(rule));
}

// An expression rule built without inputs, run chunk by chunk with its
// context.
template <typename Rule>
NamedRule expr_rule(const RuleInputs&) {
  // Rule must be constructible without arguments, or the row fails to compile. The unused
  // parameter above is there so that the function fits the type of `make`; a rule that needs the
  // dictionary or the dialect takes a lambda in the table instead.
  return std::unique_ptr<ExprLinter>(std::make_unique<Rule>());
}

// Sources that hand over finished groups, in building order.
constexpr std::array<LintGroup (*)(), 5> kSources = {
    &rulelang_rules_curated,
    &PhrasePairCorrections::add_all,
    &ProperNounCapitalizationLinter::group_from_table,
    &ClosedCompounds::add_all,
    &InitialismLinter::add_all,
};

// Rows are registered from top to bottom. Byte order puts capitals before small letters, so
// "AWhile" precedes "AdjectiveDoubleDegree" ("W" is 0x57, "d" is 0x64), and a name precedes its
// own extensions, as "ViciousCircle" does "ViciousCircleOrCycle". Nothing here checks the order or
// looks for a name used twice, so a new row has to be placed by hand. Some rows are kept as
// alternatives with one of them on: of the three "Vicious" rules only "ViciousCircle" starts on,
// and "OxfordComma" is on while "NoOxfordComma" is off.
const NamedRuleEntry kNamedRules[] = {
    {"AWhile", true, &expr_rule<AWhile>},
    {"AdjectiveDoubleDegree", true, &expr_rule<AdjectiveDoubleDegree>},
    {"AdjectiveOfA", true, [](const RuleInputs&) { return linter(std::make_unique<AdjectiveOfA>()); }},
    {"AfterLater", true, &expr_rule<AfterLater>},
    {"AllHellBreakLoose", true, &expr_rule<AllHellBreakLoose>},
    {"AllowTo", true, &expr_rule<AllowTo>},
    {"AmountsFor", true, &expr_rule<AmountsFor>},
    {"AnA", true, [](const RuleInputs& in) { return linter(std::make_unique<AnA>(in.dialect)); }},
    {"AndIn", true, &expr_rule<AndIn>},
    {"AnotherThinkComing", false, &expr_rule<AnotherThinkComing>},
    {"AskNoPreposition", true, &expr_rule<AskNoPreposition>},
    {"BackInTheDay", true, &expr_rule<BackInTheDay>},
    {"BeAllowed", true, &expr_rule<BeAllowed>},
    {"BeWorried", true, &expr_rule<BeWorried>},
    {"ByAccident", true, &expr_rule<ByAccident>},
    {"Cant", true, &expr_rule<Cant>},
    {"CapitalizePersonalPronouns", true,
     [](const RuleInputs&) { return linter(std::make_unique<CapitalizePersonalPronouns>()); }},
    {"CautionaryTale", true, &expr_rule<CautionaryTale>},
    {"CommaFixes", true, [](const RuleInputs&) { return linter(std::make_unique<CommaFixes>()); }},
    {"CurrencyPlacement", true, [](const RuleInputs&) { return linter(std::make_unique<CurrencyPlacement>()); }},
    {"DayAndAge", true, &expr_rule<DayAndAge>},
    {"DespiteOf", true, &expr_rule<DespiteOf>},
    {"DiscourseMarkers", true, [](const RuleInputs&) { return linter(std::make_unique<DiscourseMarkers>()); }},
    {"DoMistake", true, &expr_rule<DoMistake>},
    {"EllipsisLength", true, [](const RuleInputs&) { return linter(std::make_unique<EllipsisLength>()); }},
    {"EverEvery", true, &expr_rule<EverEvery>},
    {"FarBeIt", true, &expr_rule<FarBeIt>},
    {"FascinatedBy", true, &expr_rule<FascinatedBy>},
    {"FeelFell", true, &expr_rule<FeelFell>},
    {"FleshOutVsFullFledged", true, &expr_rule<FleshOutVsFullFledged>},
    {"ForNoun", true, &expr_rule<ForNoun>},
    {"FriendOfMe", true, &expr_rule<FriendOfMe>},
    {"Hereby", true, &expr_rule<Hereby>},
    {"IAmAgreement", true, &expr_rule<IAmAgreement>},
    {"IfWouldve", true, &expr_rule<IfWouldve>},
    {"InterestedIn", true, &expr_rule<InterestedIn>},
    {"JealousOf", true, &expr_rule<JealousOf>},
    {"LeadRiseTo", true, &expr_rule<LeadRiseTo>},
    {"LetToDo", true, &expr_rule<LetToDo>},
    {"LongSentences", true, [](const RuleInputs&) { return linter(std::make_unique<LongSentences>()); }},
    {"MissingPreposition", false, &expr_rule<MissingPreposition>},
    {"MissingTo", true, &expr_rule<MissingTo>},
    {"Misspell", true, &expr_rule<Misspell>},
    {"ModalBeAdjective", true, &expr_rule<ModalBeAdjective>},
    {"ModalSeem", true, &expr_rule<ModalSeem>},
    {"MultipleSequentialPronouns", true, &expr_rule<MultipleSequentialPronouns>},
    {"NailOnTheHead", true, &expr_rule<NailOnTheHead>},
    {"NoFrenchSpaces", true, [](const RuleInputs&) { return linter(std::make_unique<NoFrenchSpaces>()); }},
    {"NoOxfordComma", false, [](const RuleInputs&) { return linter(std::make_unique<NoOxfordComma>()); }},
    {"ObsessPreposition", true, &expr_rule<ObsessPreposition>},
    {"OnceOrTwice", true, &expr_rule<OnceOrTwice>},
    {"OughtToBe", true, &expr_rule<OughtToBe>},
    {"OxfordComma", true, [](const RuleInputs&) { return linter(std::make_unique<OxfordComma>()); }},
    {"PhrasalVerbAsCompoundNoun", true,
     [](const RuleInputs& in) { return linter(std::make_unique<PhrasalVerbAsCompoundNoun>(in.dictionary)); }},
    {"ProgressiveNeedsBe", true, &expr_rule<ProgressiveNeedsBe>},
    {"PronounInflectionBe", true, &expr_rule<PronounInflectionBe>},
    {"PronounKnew", true, &expr_rule<PronounKnew>},
    {"QuantifierNeedsOf", true, &expr_rule<QuantifierNeedsOf>},
    {"ReasonForDoing", true, &expr_rule<ReasonForDoing>},
    {"RedundantAdditiveAdverbs", true, &expr_rule<RedundantAdditiveAdverbs>},
    {"Regionalisms", true, [](const RuleInputs& in) { return linter(std::make_unique<Regionalisms>(in.dialect)); }},
    {"RepeatedWords", true, [](const RuleInputs&) { return linter(std::make_unique<RepeatedWords>()); }},
    {"RiseTheRanks", true, &expr_rule<RiseTheRanks>},
    {"SentenceCapitalization", true,
     [](const RuleInputs& in) { return linter(std::make_unique<SentenceCapitalization>(in.dictionary)); }},
    {"SoughtAfter", true, &expr_rule<SoughtAfter>},
    {"Spaces", true, [](const RuleInputs&) { return linter(std::make_unique<Spaces>()); }},
    {"TakeALookTo", true, &expr_rule<TakeALookTo>},
    {"ThenThan", true, &expr_rule<ThenThan>},
    {"ThesesThese", true, &expr_rule<ThesesThese>},
    {"ThoughThought", true, &expr_rule<ThoughThought>},
    {"ThrowAway", true, &expr_rule<ThrowAway>},
    {"ThrowRubbish", true, [](const RuleInputs&) { return linter(std::make_unique<ThrowRubbish>()); }},
    {"UpdatePlaceNames", true,
     [](const RuleInputs&) { return NamedRule(std::unique_ptr<ExprLinter>(std::make_unique<UpdatePlaceNames>())); }},
    {"UseTitleCase", true,
     [](const RuleInputs& in) { return linter(std::make_unique<UseTitleCaseLinter>(in.dictionary)); }},
    {"ViceVersa", true, &expr_rule<ViceVersa>},
    {"ViciousCircle", true, &expr_rule<ViciousCircle>},
    {"ViciousCircleOrCycle", false, &expr_rule<ViciousCircleOrCycle>},
    {"ViciousCycle", false, &expr_rule<ViciousCycle>},
    {"Whereas", true, &expr_rule<Whereas>},
    {"WishCould", true, &expr_rule<WishCould>},
    // The closing four.
    {"SpellCheck", true,
     [](const RuleInputs& in) { return linter(std::make_unique<SpellCheck>(in.dictionary, in.dialect)); }},
};

}  // namespace

// Hands the rule to the group through the insert function that fits the alternative it holds, then
// records its default state. The rule is taken by value, so the caller gives up ownership whether
// or not the group accepts it.
void register_named_rule(LintGroup& group, const std::string& name, NamedRule rule, bool on) {
  // A refused rule is dropped right here, with the variant. Its default is
  // still recorded, so the state under a name is always the one the build
  // meant for that name last.
  std::visit(
      [&](auto& made) {
        using Made = std::decay_t<decltype(made)>;
        // Decided at compile time. std::visit instantiates the lambda once for each alternative,
        // and the branch that does not apply is discarded, so neither pointer type has to compile
        // against the other's insert function.
        if constexpr (std::is_same_v<Made, std::unique_ptr<Linter>>) {
          // `made` is a reference into the local variant, and a unique_ptr cannot be copied, so it
          // has to be moved out explicitly.
          group.insert_linter(name, std::move(made));
        } else {
          group.insert_expr_linter(name, std::move(made));
        }
      },
      rule);
  // Runs after either insert and does not look at its result. If a merged source had already
  // switched this name on, a row with false would leave it off.
  group.settings.set_rule(name, on);
}

// Builds the full group in two passes: first the finished groups of the sources, then the single
// rules of the table. The order matters where a name occurs in both, since the state recorded by
// the table comes last. Each call builds everything anew and shares no rule objects of the table
// with an earlier group.
LintGroup LintGroup::build_curated(std::shared_ptr<const Dictionary> dictionary, Dialect dialect) {
  LintGroup group = new_empty();
  // The sources take no arguments, so neither the dictionary nor the dialect given to this call
  // reaches them.
  for (LintGroup (*source)() : kSources) {
    // Each part lives for one turn of the loop, so a source's group is merged and destroyed before
    // the next one is built.
    LintGroup part = source();
    group.merge_from(part);
  }
  // Setting this up copies the dialect but not the shared pointer; the reference count rises only
  // when a rule copies the handle. `dictionary` is a parameter and so outlives the loop below.
  const RuleInputs inputs{dictionary, dialect};
  // For "AnotherThinkComing", `make` is expr_rule<AnotherThinkComing>, its result goes to
  // insert_expr_linter, and the state is recorded as false. The variant is a temporary that passes
  // straight into the call, so no rule is held here between two rows.
  for (const NamedRuleEntry& entry : kNamedRules) register_named_rule(group, entry.name, entry.make(inputs), entry.on);
  // The build's own reference goes with `dictionary` as it returns; only
  // the rules keep theirs.
  return group;
}

}  // namespace corvel
