#pragma once
// The token predicates written for single rules, by rule, for use as
// `TokenStep`s (or in the predicate lists of `expr/predicate_steps.h`).
// Each tests the one token it is given: a test on a known word fails for
// every other token unless it says otherwise. "Folded" text has only A-Z
// made small; listed words are written in lower case. Where a rule's
// predicate is one the engine already shares, the rule's name refers to
// that one.

#include <string_view>
#include <vector>

#include "corvel/core/expr/step.h"
#include "corvel/core/expr/token_predicates.h"
#include "corvel/core/rule_support/token_checks.h"

namespace corvel::rule_support {

namespace AdjectiveDoubleDegree {
/// An adjective of degree Comparative or Superlative.
bool comparative_or_superlative(const Token& t, CharSlice source);
}  // namespace AdjectiveDoubleDegree

namespace AvoidCurses {
/// A known word whose `swear` is true.
bool swear_word(const Token& t, CharSlice source);
}  // namespace AvoidCurses

namespace BestOfAllTime {
/// A bare word, or a known word with a noun part.
bool noun_or_bare_word(const Token& t, CharSlice source);
/// Any other token (punctuation and white space hold).
bool neither_noun_nor_bare_word(const Token& t, CharSlice source);
}  // namespace BestOfAllTime

namespace Bought {
/// A subject pronoun; or a known word spelt with an apostrophe whose text,
/// split at its first straight "'", is i, we, he, it, you, she or they
/// before it and ve or d after it (I've, they'd; not I’ve nor you'll).
bool subject_or_contracted_subject(const Token& t, CharSlice source);
}  // namespace Bought

namespace BrandBrandish {
/// The kind condition of its words step: an object pronoun.
inline constexpr TokenPredicate object_pronoun_kind = token_pred::object_pronoun;
}  // namespace BrandBrandish

namespace Cant {
/// A pronoun whose `is_personal` is true.
bool personal_pronoun(const Token& t, CharSlice source);
/// A verb of lemma-like form with no noun part.
bool base_form_verb(const Token& t, CharSlice source);
/// The kind condition of its words step: a noun or a pronoun.
inline constexpr TokenPredicate noun_or_pronoun_kind = token_pred::nominal;
}  // namespace Cant

namespace CompoundNouns {
/// A possessive noun or a possessive determiner.
bool possessive(const Token& t, CharSlice source);
/// A determiner; or an adjective other than "go" (full lower case).
bool determiner_or_adjective(const Token& t, CharSlice source);
}  // namespace CompoundNouns

namespace CompoundSubjectI {
/// A known word with a verb part.
inline constexpr TokenPredicate any_verb = token_pred::verb;
}  // namespace CompoundSubjectI

namespace DidPast {
/// A verb whose form holds PAST or PRETERITE and not LEMMA.
bool past_form(const Token& t, CharSlice source);
}  // namespace DidPast

namespace DisjointPrefixes {
/// A known word with a verb or a noun part.
bool verb_or_noun(const Token& t, CharSlice source);
}  // namespace DisjointPrefixes

namespace Everyday {
/// A known word with both a noun and a verb part.
bool noun_and_verb(const Token& t, CharSlice source);
/// A determiner without a pronoun part.
bool determiner_not_pronoun(const Token& t, CharSlice source);
/// A noun whose `is_plural` is true.
bool plural_noun(const Token& t, CharSlice source);
/// Any token but a bare word, a noun and a progressive verb.
bool not_a_nominal_start(const Token& t, CharSlice source);
/// A full stop, question mark or comma.
bool some_punctuation(const Token& t, CharSlice source);
}  // namespace Everyday

namespace FreePredicate {
/// Punctuation other than a hyphen; or a conjunction or preposition.
bool joining_word_or_mark(const Token& t, CharSlice source);
/// The noun "fee".
bool noun_fee(const Token& t, CharSlice source);
/// Any token reading be, is, am, are, was, were, being or been (by its
/// folded text only, so a bare "WERE" holds too).
bool form_of_be(const Token& t, CharSlice source);
}  // namespace FreePredicate

namespace HavePronoun {
/// A pronoun in the first person singular, or any plural pronoun.
bool pronoun_taking_have(const Token& t, CharSlice source);
}  // namespace HavePronoun

namespace InterestedIn {
/// The kind condition of its words step: a preposition.
inline constexpr TokenPredicate preposition_kind = token_pred::preposition;
}  // namespace InterestedIn

namespace ItLooksLikeThat {
/// A progressive verb, a subject pronoun, or any token that is none of a
/// bare word, a noun and a finite verb (auxiliary, or of third person
/// singular or preterite form).
bool clause_start(const Token& t, CharSlice source);
}  // namespace ItLooksLikeThat

namespace ItsContraction {
/// A word whose first char is A-Z, or above U+00BF and upper case.
bool capitalised_word(const Token& t, CharSlice source);
}  // namespace ItsContraction

namespace ItsPossessive {
/// An ordinal number; or a noun with neither an adjective nor an adverb
/// part.
bool ordinal_or_plain_noun(const Token& t, CharSlice source);
}  // namespace ItsPossessive

namespace JealousOf {
/// A bare word; or a noun or pronoun that is not a preposition.
bool object_of_of(const Token& t, CharSlice source);
}  // namespace JealousOf

namespace JohnsHopkins {
/// The proper noun "john".
bool john(const Token& t, CharSlice source);
/// The proper noun "hopkins".
bool hopkins(const Token& t, CharSlice source);
}  // namespace JohnsHopkins

namespace MissingPreposition {
/// A determiner whose `is_quantifier` is not true.
bool determiner_not_quantifier(const Token& t, CharSlice source);
}  // namespace MissingPreposition

namespace MissingTo {
/// A known word tagged VERB.
bool tagged_verb(const Token& t, CharSlice source);
}  // namespace MissingTo

namespace Months {
/// A number whose value, made a whole unsigned 32-bit number (negatives
/// and not-a-number 0, too large the largest, fractions cut off), is a
/// day (1 to 31) or a year (1500 to 2500).
bool day_or_year(const Token& t, CharSlice source);
}  // namespace Months

namespace NeedToNoun {
/// An adverb, determiner or pronoun; or an `Opaque` token.
bool not_a_noun_start(const Token& t, CharSlice source);
/// A noun or a pronoun but not both, of no other part of speech, and not
/// a preposition.
bool noun_or_pronoun_only(const Token& t, CharSlice source);
}  // namespace NeedToNoun

namespace NominalWants {
/// A pronoun tagged PRON other than that, me, us, him, her, it, them, who.
bool subject_like_pronoun(const Token& t, CharSlice source);
}  // namespace NominalWants

namespace MassNouns {
/// A noun whose `is_mass` is true and `is_countable` not true.
bool mass_noun(const Token& t, CharSlice source);
}  // namespace MassNouns

namespace NounVerbConfusion {
/// A word reading "effect" or "effects".
bool effect(const Token& t, CharSlice source);
/// A word reading "affect" or "affects".
bool affect(const Token& t, CharSlice source);
/// A word not tagged ADP, CCONJ, PART, PUNCT or SYM (bare and untagged
/// words hold).
bool content_word(const Token& t, CharSlice source);
/// A word not tagged ADP, CCONJ, DET, INTJ, NUM, PUNCT, SCONJ or SYM.
bool lexical_word(const Token& t, CharSlice source);
/// `is_head_candidate` with (open, strict) = (false, true).
bool noun_or_verb_use_strict(const Token& t, CharSlice source);
/// `is_head_candidate` with (open, strict) = (true, true).
bool noun_or_verb_use_open_strict(const Token& t, CharSlice source);
/// `is_head_candidate` with (open, strict) = (true, false).
bool noun_or_verb_use_open(const Token& t, CharSlice source);
}  // namespace NounVerbConfusion

namespace PiqueInterest {
/// A noun or pronoun whose `is_plural` is not true, or a possessive
/// determiner.
bool singular_or_possessive_owner(const Token& t, CharSlice source);
}  // namespace PiqueInterest

namespace PossessiveNoun {
/// A plural, not singular, noun (whose pronoun part, if any, is not
/// singular); or, without a noun part, such a pronoun.
bool plural_nominal(const Token& t, CharSlice source);
}  // namespace PossessiveNoun

namespace PossessiveYour {
/// The kind condition of its words step.
inline constexpr TokenPredicate noun_or_pronoun_only_kind = NeedToNoun::noun_or_pronoun_only;
}  // namespace PossessiveYour

namespace PronounAre {
/// A subject pronoun of the second person, or of the first or third
/// person and plural.
bool pronoun_taking_are(const Token& t, CharSlice source);
}  // namespace PronounAre

namespace PronounContraction {
/// A determiner that is no quantifier and has no pronoun part.
bool plain_determiner(const Token& t, CharSlice source);
/// As `NeedToNoun::noun_or_pronoun_only`.
inline constexpr TokenPredicate noun_or_pronoun_only = NeedToNoun::noun_or_pronoun_only;
}  // namespace PronounContraction

namespace PronounInflectionBe {
/// A pronoun of the second person, or of the third and plural.
bool pronoun_taking_are(const Token& t, CharSlice source);
/// A pronoun of the third or first person and singular.
bool pronoun_taking_is_or_am(const Token& t, CharSlice source);
/// A pronoun of the first person, plural.
bool first_person_plural(const Token& t, CharSlice source);
/// A pronoun of the third person, plural.
bool third_person_plural(const Token& t, CharSlice source);
/// A pronoun of the third person, singular.
bool third_person_singular(const Token& t, CharSlice source);
/// A known word marked as a member of a noun phrase.
bool np_member(const Token& t, CharSlice source);
/// The one token at the cursor, where no `NominalPhrase` starts.
class NoNounPhraseAhead : public ExprStep {
public:
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
};
}  // namespace PronounInflectionBe

namespace PronounVerbAgreement {
/// A personal subject pronoun, not an object, third person, singular and
/// not plural.
bool he_she_it(const Token& t, CharSlice source);
/// A personal subject pronoun that is not third person singular.
bool other_subject_pronouns(const Token& t, CharSlice source);
/// A verb of lemma-like form holding neither THIRD_PERSON_SINGULAR nor
/// PRETERITE, of no adverb or conjunction part, and not an auxiliary
/// unless a form of do or have (do, don't, does, has, haven't, hasnt …).
bool base_form_verb(const Token& t, CharSlice source);
}  // namespace PronounVerbAgreement

namespace QuiteQuiet {
/// The kind condition of its words step: an adverb.
inline constexpr TokenPredicate adverb_kind = token_pred::adverb;
/// A known word with a verb part.
inline constexpr TokenPredicate has_verb_part = token_pred::verb;
}  // namespace QuiteQuiet

namespace SoughtAfter {
/// The kind condition of its words step: an adverb.
inline constexpr TokenPredicate adverb_kind = token_pred::adverb;
}  // namespace SoughtAfter

namespace QuantifierNeedsOf {
/// A plural noun or a plural pronoun.
bool plural_nominal(const Token& t, CharSlice source);
}  // namespace QuantifierNeedsOf

namespace RegularIrregulars {
/// A bare word ending in s, ed, er or est (a regular form the dictionary
/// does not know).
bool regularised_form(const Token& t, CharSlice source);
}  // namespace RegularIrregulars

namespace Respond {
/// A verb marked auxiliary, or a verb reading (full lower case, straight
/// apostrophe) do, did, does, won't, don't, didn't or doesn't.
bool auxiliary(const Token& t, CharSlice source);
}  // namespace Respond

namespace RollerSkated {
/// A bare word, or a known word without a determiner part.
bool word_not_determiner(const Token& t, CharSlice source);
}  // namespace RollerSkated

namespace SimplePastToPastParticiple {
/// A verb whose form holds PRETERITE.
bool preterite(const Token& t, CharSlice source);
}  // namespace SimplePastToPastParticiple

namespace IfWouldve {
/// A verb whose form holds PAST_PARTICIPLE.
bool past_participle(const Token& t, CharSlice source);
}  // namespace IfWouldve

namespace SingleBe {
/// A word ending in a contracted "are", "is" or "am" (they're, it’s,
/// I'm): not a possessive proper noun; its last apostrophe (straight or
/// U+2019) other than a first char splits it into a part that is not
/// "let" and a part that is re, s or m; and a capitalised known noun
/// without a pronoun part (John's) does not hold.
bool contracted_be(const Token& t, CharSlice source);
}  // namespace SingleBe

namespace SomethingIs {
/// A progressive verb (the one entry of the rule's any-of list).
inline constexpr TokenPredicate progressive_verb = token_pred::progressive_verb;
}  // namespace SomethingIs

namespace SubjectPronoun {
/// A noun whose `is_proper` is true.
bool proper_noun(const Token& t, CharSlice source);
}  // namespace SubjectPronoun

namespace TheProperNounPossessive {
/// A possessive noun spelt in title case and not in lower case, other than
/// "internet's" (either apostrophe).
bool capitalised_possessive_noun(const Token& t, CharSlice source);
}  // namespace TheProperNounPossessive

namespace ThenThan {
/// A comparative adjective; or any token reading "more" or "less".
bool comparative(const Token& t, CharSlice source);
}  // namespace ThenThan

namespace ThatThan {
/// The kind condition of its words step: a comparative adjective.
inline constexpr TokenPredicate comparative_kind = token_pred::comparative;
}  // namespace ThatThan

namespace ThisTypeOfThing {
/// A noun whose `is_plural` is true and `is_singular` not true.
bool plural_only_noun(const Token& t, CharSlice source);
}  // namespace ThisTypeOfThing

namespace ThoughThought {
/// A subject pronoun that is not an object pronoun.
bool subject_only_pronoun(const Token& t, CharSlice source);
}  // namespace ThoughThought

namespace ToTwoToo {
/// An adjective without a verb part.
bool adjective_not_verb_kind(const Token& t, CharSlice source);
/// An adverb without a determiner part.
bool adverb_not_determiner_kind(const Token& t, CharSlice source);
/// The kind condition of three of its parts' words steps: punctuation.
inline constexpr TokenPredicate punctuation_kind = token_pred::punctuation;
/// An adjective and verb without a noun part reading at least two chars
/// ending in "ed".
bool ed_adjective(const Token& t, CharSlice source);
}  // namespace ToTwoToo

namespace VerbToAdjective {
/// A noun whose verb form holds PROGRESSIVE.
bool gerund_noun(const Token& t, CharSlice source);
}  // namespace VerbToAdjective

namespace WhomSubjectOfVerb {
/// A verb whose form holds THIRD_PERSON_SINGULAR or PRETERITE.
bool finite_verb(const Token& t, CharSlice source);
}  // namespace WhomSubjectOfVerb

namespace WrongApostrophe {
/// An acute accent "´" (punctuation of kind `AcuteAccent`).
bool acute_accent(const Token& t, CharSlice source);
/// A semicolon.
bool semicolon(const Token& t, CharSlice source);
}  // namespace WrongApostrophe

namespace PluralDecades {
/// An apostrophe (punctuation of kind `Apostrophe`).
bool apostrophe(const Token& t, CharSlice source);
}  // namespace PluralDecades

namespace TransposedSpace {
/// Appends left + one space + right to the candidates unless an equal
/// text is there already.
void push_candidate(std::vector<CharVec>& candidates, CharSlice left, CharSlice right);
}  // namespace TransposedSpace

namespace EffectToAffect {
/// A word reading, in full lower case, change, changes, substitution or
/// substitutions.
bool is_change_word(const Token& t, CharSlice source);
}  // namespace EffectToAffect

}  // namespace corvel::rule_support
