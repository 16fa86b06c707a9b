// The token predicates of single rules, each asked of the first token of a
// lexed text whose first word carries hand-set metadata, and the steps
// that carry a rule's predicates and words.

#include <gtest/gtest.h>

#include <cmath>

#include "corvel/core/expr/predicate_steps.h"
#include "corvel/core/rule_support/rule_predicates.h"
#include "fixture_dictionary.h"
#include "predicate_case.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

using Metadata = std::vector<std::pair<std::string, std::string>>;
using namespace rule_support;

using testing::PredicateCase;

class RulePredicate : public ::testing::TestWithParam<PredicateCase> {};

TEST_P(RulePredicate, FirstToken) { testing::expect_predicate_case(GetParam()); }

constexpr const char* kNoun = R"({"noun": {}})";
constexpr const char* kVerb = R"({"verb": {}})";
constexpr const char* kSubject = R"({"pronoun": {"is_subject": true}})";

INSTANTIATE_TEST_SUITE_P(
    Rules, RulePredicate,
    ::testing::Values(
        PredicateCase{"DegreeComparative", AdjectiveDoubleDegree::comparative_or_superlative, "better",
                      R"({"adjective": {"degree": "Comparative"}})", true},
        PredicateCase{"DegreeSuperlative", AdjectiveDoubleDegree::comparative_or_superlative, "best",
                      R"({"adjective": {"degree": "Superlative"}})", true},
        PredicateCase{"DegreePositive", AdjectiveDoubleDegree::comparative_or_superlative, "good",
                      R"({"adjective": {"degree": "Positive"}})", false},
        PredicateCase{"DegreeUnset", AdjectiveDoubleDegree::comparative_or_superlative, "good",
                      R"({"adjective": {}})", false},

        PredicateCase{"SwearTrue", AvoidCurses::swear_word, "darn", R"({"swear": true})", true},
        PredicateCase{"SwearFalse", AvoidCurses::swear_word, "darn", R"({"swear": false})", false},
        PredicateCase{"SwearBare", AvoidCurses::swear_word, "darn", nullptr, false},

        PredicateCase{"BestNoun", BestOfAllTime::noun_or_bare_word, "time", kNoun, true},
        PredicateCase{"BestBare", BestOfAllTime::noun_or_bare_word, "zorp", nullptr, true},
        PredicateCase{"BestVerb", BestOfAllTime::noun_or_bare_word, "run", kVerb, false},
        PredicateCase{"NeitherPunct", BestOfAllTime::neither_noun_nor_bare_word, ".", nullptr, true},
        PredicateCase{"NeitherNoun", BestOfAllTime::neither_noun_nor_bare_word, "time", kNoun, false},

        PredicateCase{"BoughtIve", Bought::subject_or_contracted_subject, "I've seen", R"({"orth_info": "APOSTROPHE"})",
                      true},
        PredicateCase{"BoughtTheyd", Bought::subject_or_contracted_subject, "THEY'D gone",
                      R"({"orth_info": "ALLCAPS | APOSTROPHE"})", true},
        PredicateCase{"BoughtCurly", Bought::subject_or_contracted_subject, "I\u2019ve seen",
                      R"({"orth_info": "APOSTROPHE"})", false},
        PredicateCase{"BoughtYoull", Bought::subject_or_contracted_subject, "you'll see",
                      R"({"orth_info": "APOSTROPHE"})", false},
        PredicateCase{"BoughtNoApostropheMark", Bought::subject_or_contracted_subject, "I've seen", "{}", false},
        PredicateCase{"BoughtBareIve", Bought::subject_or_contracted_subject, "I've seen", nullptr, false},
        PredicateCase{"BoughtSubject", Bought::subject_or_contracted_subject, "she went", kSubject, true},

        PredicateCase{"CantPersonal", Cant::personal_pronoun, "you", R"({"pronoun": {"is_personal": true}})", true},
        PredicateCase{"CantImpersonal", Cant::personal_pronoun, "one", R"({"pronoun": {}})", false},
        PredicateCase{"CantBaseVerb", Cant::base_form_verb, "go", R"({"verb": {"verb_form": "LEMMA"}})", true},
        PredicateCase{"CantBaseVerbNoForm", Cant::base_form_verb, "go", kVerb, true},
        PredicateCase{"CantVerbNoun", Cant::base_form_verb, "walk", R"({"verb": {}, "noun": {}})", false},
        PredicateCase{"CantPastVerb", Cant::base_form_verb, "went", R"({"verb": {"verb_form": "PAST"}})", false},

        PredicateCase{"PossessiveNoun", CompoundNouns::possessive, "dog's", R"({"noun": {"is_possessive": true}})",
                      true},
        PredicateCase{"PossessiveDeterminer", CompoundNouns::possessive, "their",
                      R"({"determiner": {"is_possessive": true}})", true},
        PredicateCase{"PossessiveNot", CompoundNouns::possessive, "dog", kNoun, false},
        PredicateCase{"DetOrAdjDeterminer", CompoundNouns::determiner_or_adjective, "the", R"({"determiner": {}})",
                      true},
        PredicateCase{"DetOrAdjAdjective", CompoundNouns::determiner_or_adjective, "red", R"({"adjective": {}})",
                      true},
        PredicateCase{"DetOrAdjGo", CompoundNouns::determiner_or_adjective, "Go", R"({"adjective": {}})", false},

        PredicateCase{"DidPastPast", DidPast::past_form, "went", R"({"verb": {"verb_form": "PAST"}})", true},
        PredicateCase{"DidPastPreterite", DidPast::past_form, "went", R"({"verb": {"verb_form": "PRETERITE"}})",
                      true},
        PredicateCase{"DidPastAlsoLemma", DidPast::past_form, "put", R"({"verb": {"verb_form": "LEMMA | PAST"}})",
                      false},
        PredicateCase{"DidPastNoForm", DidPast::past_form, "go", kVerb, false},

        PredicateCase{"PrefixVerb", DisjointPrefixes::verb_or_noun, "do", kVerb, true},
        PredicateCase{"PrefixAdjective", DisjointPrefixes::verb_or_noun, "red", R"({"adjective": {}})", false},

        PredicateCase{"EverydayNounVerb", Everyday::noun_and_verb, "walk", R"({"noun": {}, "verb": {}})", true},
        PredicateCase{"EverydayNounOnly", Everyday::noun_and_verb, "walk", kNoun, false},
        PredicateCase{"EverydayDeterminer", Everyday::determiner_not_pronoun, "the", R"({"determiner": {}})", true},
        PredicateCase{"EverydayDeterminerPronoun", Everyday::determiner_not_pronoun, "that",
                      R"({"determiner": {}, "pronoun": {}})", false},
        PredicateCase{"EverydayPlural", Everyday::plural_noun, "days", R"({"noun": {"is_plural": true}})", true},
        PredicateCase{"EverydayPluralUnset", Everyday::plural_noun, "days", kNoun, false},
        PredicateCase{"EverydayNotNominalPunct", Everyday::not_a_nominal_start, ",", nullptr, true},
        PredicateCase{"EverydayNotNominalAdverb", Everyday::not_a_nominal_start, "very", R"({"adverb": {}})", true},
        PredicateCase{"EverydayNotNominalBare", Everyday::not_a_nominal_start, "zorp", nullptr, false},
        PredicateCase{"EverydayNotNominalGerund", Everyday::not_a_nominal_start, "running",
                      R"({"verb": {"verb_form": "PROGRESSIVE"}})", false},
        PredicateCase{"EverydayQuestionMark", Everyday::some_punctuation, "?", nullptr, true},
        PredicateCase{"EverydayComma", Everyday::some_punctuation, ",", nullptr, true},
        PredicateCase{"EverydaySemicolon", Everyday::some_punctuation, ";", nullptr, false},

        PredicateCase{"JoiningComma", FreePredicate::joining_word_or_mark, ",", nullptr, true},
        PredicateCase{"JoiningHyphen", FreePredicate::joining_word_or_mark, "-", nullptr, false},
        PredicateCase{"JoiningConjunction", FreePredicate::joining_word_or_mark, "and", R"({"conjunction": {}})",
                      true},
        PredicateCase{"JoiningPreposition", FreePredicate::joining_word_or_mark, "of", R"({"preposition": true})",
                      true},
        PredicateCase{"JoiningNoun", FreePredicate::joining_word_or_mark, "dog", kNoun, false},
        PredicateCase{"FeeNoun", FreePredicate::noun_fee, "Fee", kNoun, true},
        PredicateCase{"FeeBare", FreePredicate::noun_fee, "fee", nullptr, false},
        PredicateCase{"BeBareWERE", FreePredicate::form_of_be, "WERE", nullptr, true},
        PredicateCase{"BeKnownWere", FreePredicate::form_of_be, "were", kVerb, true},
        PredicateCase{"BeWear", FreePredicate::form_of_be, "wear", nullptr, false},

        PredicateCase{"HaveFirstSingular", HavePronoun::pronoun_taking_have, "I",
                      R"({"pronoun": {"person": "First", "is_singular": true}})", true},
        PredicateCase{"HavePlural", HavePronoun::pronoun_taking_have, "they", R"({"pronoun": {"is_plural": true}})",
                      true},
        PredicateCase{"HaveThirdSingular", HavePronoun::pronoun_taking_have, "he",
                      R"({"pronoun": {"person": "Third", "is_singular": true}})", false},

        PredicateCase{"ClauseStartGerund", ItLooksLikeThat::clause_start, "going",
                      R"({"verb": {"verb_form": "PROGRESSIVE"}, "noun": {}})", true},
        PredicateCase{"ClauseStartSubject", ItLooksLikeThat::clause_start, "we", kSubject, true},
        PredicateCase{"ClauseStartAdverb", ItLooksLikeThat::clause_start, "soon", R"({"adverb": {}})", true},
        PredicateCase{"ClauseStartNoun", ItLooksLikeThat::clause_start, "dog", kNoun, false},
        PredicateCase{"ClauseStartFinite", ItLooksLikeThat::clause_start, "runs",
                      R"({"verb": {"verb_form": "THIRD_PERSON_SINGULAR"}})", false},
        PredicateCase{"ClauseStartBare", ItLooksLikeThat::clause_start, "zorp", nullptr, false},

        PredicateCase{"CapitalAscii", ItsContraction::capitalised_word, "Best", nullptr, true},
        PredicateCase{"CapitalAccented", ItsContraction::capitalised_word, "\u00C9cole", nullptr, true},
        PredicateCase{"CapitalLower", ItsContraction::capitalised_word, "best", nullptr, false},
        PredicateCase{"CapitalNumber", ItsContraction::capitalised_word, "42", nullptr, false},

        PredicateCase{"OrdinalNumber", ItsPossessive::ordinal_or_plain_noun, "3rd", nullptr, true},
        PredicateCase{"PlainNumber", ItsPossessive::ordinal_or_plain_noun, "3", nullptr, false},
        PredicateCase{"PlainNoun", ItsPossessive::ordinal_or_plain_noun, "dog", kNoun, true},
        PredicateCase{"NounAdjective", ItsPossessive::ordinal_or_plain_noun, "red",
                      R"({"noun": {}, "adjective": {}})", false},

        PredicateCase{"OfBare", JealousOf::object_of_of, "zorp", nullptr, true},
        PredicateCase{"OfPronoun", JealousOf::object_of_of, "him", R"({"pronoun": {}})", true},
        PredicateCase{"OfNounPreposition", JealousOf::object_of_of, "round", R"({"noun": {}, "preposition": true})",
                      false},

        PredicateCase{"John", JohnsHopkins::john, "John", R"({"noun": {"is_proper": true}})", true},
        PredicateCase{"JohnCommon", JohnsHopkins::john, "john", kNoun, false},
        PredicateCase{"Hopkins", JohnsHopkins::hopkins, "HOPKINS", R"({"noun": {"is_proper": true}})", true},

        PredicateCase{"DeterminerNotQuantifier", MissingPreposition::determiner_not_quantifier, "the",
                      R"({"determiner": {}})", true},
        PredicateCase{"DeterminerQuantifier", MissingPreposition::determiner_not_quantifier, "all",
                      R"({"determiner": {"is_quantifier": true}})", false},

        PredicateCase{"TaggedVerb", MissingTo::tagged_verb, "want", R"({"verb": {}, "pos_tag": "VERB"})", true},
        PredicateCase{"UntaggedVerb", MissingTo::tagged_verb, "want", kVerb, false},

        PredicateCase{"Months0", Months::day_or_year, "0", nullptr, false},
        PredicateCase{"Months1", Months::day_or_year, "1", nullptr, true},
        PredicateCase{"Months31", Months::day_or_year, "31", nullptr, true},
        PredicateCase{"Months32", Months::day_or_year, "32", nullptr, false},
        PredicateCase{"Months1499", Months::day_or_year, "1499", nullptr, false},
        PredicateCase{"Months1500", Months::day_or_year, "1500", nullptr, true},
        PredicateCase{"Months2500", Months::day_or_year, "2500", nullptr, true},
        PredicateCase{"Months2501", Months::day_or_year, "2501", nullptr, false},
        PredicateCase{"Months2point9", Months::day_or_year, "2.9", nullptr, true},
        PredicateCase{"MonthsWord", Months::day_or_year, "May", nullptr, false},

        PredicateCase{"NounStartOpaqueNo", NeedToNoun::not_a_noun_start, "dog", kNoun, false},
        PredicateCase{"NounStartDeterminer", NeedToNoun::not_a_noun_start, "the", R"({"determiner": {}})", true},
        PredicateCase{"NounOnly", NeedToNoun::noun_or_pronoun_only, "dog", kNoun, true},
        PredicateCase{"PronounOnly", NeedToNoun::noun_or_pronoun_only, "it", R"({"pronoun": {}})", true},
        PredicateCase{"NounAndPronoun", NeedToNoun::noun_or_pronoun_only, "one", R"({"noun": {}, "pronoun": {}})",
                      false},
        PredicateCase{"NounAndVerb", NeedToNoun::noun_or_pronoun_only, "walk", R"({"noun": {}, "verb": {}})", false},
        PredicateCase{"NounPreposition", NeedToNoun::noun_or_pronoun_only, "round",
                      R"({"noun": {}, "preposition": true})", false},

        PredicateCase{"WantsWe", NominalWants::subject_like_pronoun, "we", R"({"pronoun": {}, "pos_tag": "PRON"})",
                      true},
        PredicateCase{"WantsThem", NominalWants::subject_like_pronoun, "Them", R"({"pronoun": {}, "pos_tag": "PRON"})",
                      false},
        PredicateCase{"WantsUntagged", NominalWants::subject_like_pronoun, "we", R"({"pronoun": {}})", false},

        PredicateCase{"Mass", MassNouns::mass_noun, "rice", R"({"noun": {"is_mass": true}})", true},
        PredicateCase{"MassAndCountable", MassNouns::mass_noun, "cake",
                      R"({"noun": {"is_mass": true, "is_countable": true}})", false},

        PredicateCase{"Effects", NounVerbConfusion::effect, "Effects", nullptr, true},
        PredicateCase{"Effective", NounVerbConfusion::effect, "effective", nullptr, false},
        PredicateCase{"Affect", NounVerbConfusion::affect, "AFFECT", nullptr, true},
        PredicateCase{"ContentBare", NounVerbConfusion::content_word, "zorp", nullptr, true},
        PredicateCase{"ContentUntagged", NounVerbConfusion::content_word, "of", R"({"preposition": true})", true},
        PredicateCase{"ContentAdp", NounVerbConfusion::content_word, "of", R"({"preposition": true, "pos_tag": "ADP"})",
                      false},
        PredicateCase{"ContentDet", NounVerbConfusion::content_word, "the", R"({"determiner": {}, "pos_tag": "DET"})",
                      true},
        PredicateCase{"LexicalDet", NounVerbConfusion::lexical_word, "the", R"({"determiner": {}, "pos_tag": "DET"})",
                      false},
        PredicateCase{"LexicalNoun", NounVerbConfusion::lexical_word, "dog", R"({"noun": {}, "pos_tag": "NOUN"})",
                      true},
        PredicateCase{"LexicalPunct", NounVerbConfusion::lexical_word, ",", nullptr, false},
        PredicateCase{"UseStrictNounVerb", NounVerbConfusion::noun_or_verb_use_strict, "run",
                      R"({"noun": {}, "verb": {}, "pos_tag": "NOUN"})", false},
        PredicateCase{"UseOpenStrictNounVerb", NounVerbConfusion::noun_or_verb_use_open_strict, "run",
                      R"({"noun": {}, "verb": {}, "pos_tag": "VERB"})", true},
        PredicateCase{"UseOpenTaggedVerb", NounVerbConfusion::noun_or_verb_use_open, "run",
                      R"({"noun": {}, "verb": {}, "pos_tag": "VERB"})", false},

        PredicateCase{"OwnerSingularNoun", PiqueInterest::singular_or_possessive_owner, "dog", kNoun, true},
        PredicateCase{"OwnerPluralNoun", PiqueInterest::singular_or_possessive_owner, "dogs",
                      R"({"noun": {"is_plural": true}})", false},
        PredicateCase{"OwnerPossessive", PiqueInterest::singular_or_possessive_owner, "their",
                      R"({"determiner": {"is_possessive": true}})", true},

        PredicateCase{"PluralNominalNoun", PossessiveNoun::plural_nominal, "dogs", R"({"noun": {"is_plural": true}})",
                      true},
        PredicateCase{"PluralNominalBoth", PossessiveNoun::plural_nominal, "sheep",
                      R"({"noun": {"is_plural": true, "is_singular": true}})", false},
        PredicateCase{"PluralNominalSingularPronoun", PossessiveNoun::plural_nominal, "ones",
                      R"({"noun": {"is_plural": true}, "pronoun": {"is_singular": true}})", false},
        PredicateCase{"PluralNominalPronoun", PossessiveNoun::plural_nominal, "they",
                      R"({"pronoun": {"is_plural": true}})", true},

        PredicateCase{"AreYou", PronounAre::pronoun_taking_are, "you",
                      R"({"pronoun": {"is_subject": true, "person": "Second"}})", true},
        PredicateCase{"AreWe", PronounAre::pronoun_taking_are, "we",
                      R"({"pronoun": {"is_subject": true, "person": "First", "is_plural": true}})", true},
        PredicateCase{"AreHe", PronounAre::pronoun_taking_are, "he",
                      R"({"pronoun": {"is_subject": true, "person": "Third", "is_singular": true}})", false},
        PredicateCase{"AreThemObject", PronounAre::pronoun_taking_are, "them",
                      R"({"pronoun": {"person": "Third", "is_plural": true}})", false},

        PredicateCase{"PlainDeterminer", PronounContraction::plain_determiner, "the", R"({"determiner": {}})", true},
        PredicateCase{"DeterminerAndPronoun", PronounContraction::plain_determiner, "that",
                      R"({"determiner": {}, "pronoun": {}})", false},

        PredicateCase{"BeAreThem", PronounInflectionBe::pronoun_taking_are, "them",
                      R"({"pronoun": {"person": "Third", "is_plural": true}})", true},
        PredicateCase{"BeAreWe", PronounInflectionBe::pronoun_taking_are, "we",
                      R"({"pronoun": {"person": "First", "is_plural": true}})", false},
        PredicateCase{"BeIsI", PronounInflectionBe::pronoun_taking_is_or_am, "I",
                      R"({"pronoun": {"person": "First", "is_singular": true}})", true},
        PredicateCase{"BeIsYou", PronounInflectionBe::pronoun_taking_is_or_am, "you",
                      R"({"pronoun": {"person": "Second", "is_singular": true}})", false},
        PredicateCase{"FirstPlural", PronounInflectionBe::first_person_plural, "we",
                      R"({"pronoun": {"person": "First", "is_plural": true}})", true},
        PredicateCase{"ThirdPlural", PronounInflectionBe::third_person_plural, "we",
                      R"({"pronoun": {"person": "First", "is_plural": true}})", false},
        PredicateCase{"ThirdSingular", PronounInflectionBe::third_person_singular, "she",
                      R"({"pronoun": {"person": "Third", "is_singular": true}})", true},
        PredicateCase{"NpMember", PronounInflectionBe::np_member, "dog", R"({"noun": {}, "np_member": true})", true},
        PredicateCase{"NpMemberFalse", PronounInflectionBe::np_member, "dog", R"({"noun": {}, "np_member": false})",
                      false},

        PredicateCase{"HeSheIt", PronounVerbAgreement::he_she_it, "she",
                      R"({"pronoun": {"is_personal": true, "is_subject": true, "person": "Third", "is_singular": true}})",
                      true},
        PredicateCase{"HeSheItAlsoObject", PronounVerbAgreement::he_she_it, "it",
                      R"({"pronoun": {"is_personal": true, "is_subject": true, "is_object": true, "person": "Third", "is_singular": true}})",
                      false},
        PredicateCase{"OtherSubjectThey", PronounVerbAgreement::other_subject_pronouns, "they",
                      R"({"pronoun": {"is_personal": true, "is_subject": true, "person": "Third", "is_plural": true}})",
                      true},
        PredicateCase{"OtherSubjectShe", PronounVerbAgreement::other_subject_pronouns, "she",
                      R"({"pronoun": {"is_personal": true, "is_subject": true, "person": "Third", "is_singular": true}})",
                      false},
        PredicateCase{"BaseVerbGo", PronounVerbAgreement::base_form_verb, "go", R"({"verb": {"verb_form": "LEMMA"}})",
                      true},
        PredicateCase{"BaseVerbGoes", PronounVerbAgreement::base_form_verb, "goes",
                      R"({"verb": {"verb_form": "LEMMA | THIRD_PERSON_SINGULAR"}})", false},
        PredicateCase{"BaseVerbAuxiliaryCan", PronounVerbAgreement::base_form_verb, "can",
                      R"({"verb": {"is_auxiliary": true}})", false},
        PredicateCase{"BaseVerbAuxiliaryDont", PronounVerbAgreement::base_form_verb, "Don't",
                      R"({"verb": {"is_auxiliary": true}})", true},
        PredicateCase{"BaseVerbAdverb", PronounVerbAgreement::base_form_verb, "back",
                      R"({"verb": {}, "adverb": {}})", false},

        PredicateCase{"QuantifierPluralNoun", QuantifierNeedsOf::plural_nominal, "dogs",
                      R"({"noun": {"is_plural": true}})", true},
        PredicateCase{"QuantifierPluralPronoun", QuantifierNeedsOf::plural_nominal, "them",
                      R"({"pronoun": {"is_plural": true}})", true},
        PredicateCase{"QuantifierSingular", QuantifierNeedsOf::plural_nominal, "dog", kNoun, false},

        PredicateCase{"RegularisedRunned", RegularIrregulars::regularised_form, "runned", nullptr, true},
        PredicateCase{"RegularisedGoodest", RegularIrregulars::regularised_form, "GOODEST", nullptr, true},
        PredicateCase{"RegularisedKnown", RegularIrregulars::regularised_form, "runned", kVerb, false},
        PredicateCase{"RegularisedGo", RegularIrregulars::regularised_form, "go", nullptr, false},

        PredicateCase{"RespondAuxiliary", Respond::auxiliary, "can", R"({"verb": {"is_auxiliary": true}})", true},
        PredicateCase{"RespondWontCapital", Respond::auxiliary, "Won't", kVerb, true},
        PredicateCase{"RespondWontCurly", Respond::auxiliary, "won\u2019t", kVerb, false},
        PredicateCase{"RespondWontCurlyAuxiliary", Respond::auxiliary, "won\u2019t",
                      R"({"verb": {"is_auxiliary": true}})", true},
        PredicateCase{"RespondRun", Respond::auxiliary, "run", kVerb, false},

        PredicateCase{"RollerBare", RollerSkated::word_not_determiner, "zorp", nullptr, true},
        PredicateCase{"RollerNoun", RollerSkated::word_not_determiner, "dog", kNoun, true},
        PredicateCase{"RollerDeterminer", RollerSkated::word_not_determiner, "the", R"({"determiner": {}})", false},
        PredicateCase{"RollerPunct", RollerSkated::word_not_determiner, ",", nullptr, false},

        PredicateCase{"Preterite", SimplePastToPastParticiple::preterite, "went",
                      R"({"verb": {"verb_form": "PRETERITE"}})", true},
        PredicateCase{"PastParticiple", IfWouldve::past_participle, "gone",
                      R"({"verb": {"verb_form": "PAST_PARTICIPLE"}})", true},
        PredicateCase{"PastParticipleNot", IfWouldve::past_participle, "went",
                      R"({"verb": {"verb_form": "PRETERITE"}})", false},

        PredicateCase{"SingleBeTheyre", SingleBe::contracted_be, "they're", nullptr, true},
        PredicateCase{"SingleBeItsCurly", SingleBe::contracted_be, "it\u2019s", nullptr, true},
        PredicateCase{"SingleBeIm", SingleBe::contracted_be, "I'm", nullptr, true},
        PredicateCase{"SingleBeLets", SingleBe::contracted_be, "let's", nullptr, false},
        PredicateCase{"SingleBeLETS", SingleBe::contracted_be, "LET'S", nullptr, false},
        PredicateCase{"SingleBeJohns", SingleBe::contracted_be, "John's", kNoun, false},
        PredicateCase{"SingleBeJohnsPossessiveProper", SingleBe::contracted_be, "john's",
                      R"({"noun": {"is_proper": true, "is_possessive": true}})", false},
        PredicateCase{"SingleBeTheyll", SingleBe::contracted_be, "they'll", nullptr, false},

        PredicateCase{"ProperNoun", SubjectPronoun::proper_noun, "Paris", R"({"noun": {"is_proper": true}})", true},
        PredicateCase{"ProperNounCommon", SubjectPronoun::proper_noun, "paris", kNoun, false},

        PredicateCase{"CapitalPossessive", TheProperNounPossessive::capitalised_possessive_noun, "Paris's",
                      R"({"noun": {"is_possessive": true}, "orth_info": "TITLECASE | APOSTROPHE"})", true},
        PredicateCase{"CapitalPossessiveAlsoLower", TheProperNounPossessive::capitalised_possessive_noun, "Paris's",
                      R"({"noun": {"is_possessive": true}, "orth_info": "TITLECASE | LOWERCASE"})", false},
        PredicateCase{"CapitalPossessiveInternet", TheProperNounPossessive::capitalised_possessive_noun,
                      "Internet\u2019s", R"({"noun": {"is_possessive": true}, "orth_info": "TITLECASE"})", false},

        PredicateCase{"ThenThanMore", ThenThan::comparative, "More", nullptr, true},
        PredicateCase{"ThenThanLESS", ThenThan::comparative, "LESS", R"({"adverb": {}})", true},
        PredicateCase{"ThenThanBetter", ThenThan::comparative, "better", R"({"adjective": {"degree": "Comparative"}})",
                      true},
        PredicateCase{"ThenThanBetterUnset", ThenThan::comparative, "better", R"({"adjective": {}})", false},

        PredicateCase{"PluralOnly", ThisTypeOfThing::plural_only_noun, "scissors", R"({"noun": {"is_plural": true}})",
                      true},
        PredicateCase{"PluralAndSingular", ThisTypeOfThing::plural_only_noun, "sheep",
                      R"({"noun": {"is_plural": true, "is_singular": true}})", false},

        PredicateCase{"SubjectOnly", ThoughThought::subject_only_pronoun, "I", kSubject, true},
        PredicateCase{"SubjectAndObject", ThoughThought::subject_only_pronoun, "you",
                      R"({"pronoun": {"is_subject": true, "is_object": true}})", false},

        PredicateCase{"AdjectiveNotVerb", ToTwoToo::adjective_not_verb_kind, "big", R"({"adjective": {}})", true},
        PredicateCase{"AdjectiveAndVerb", ToTwoToo::adjective_not_verb_kind, "clean", R"({"adjective": {}, "verb": {}})",
                      false},
        PredicateCase{"AdverbNotDeterminer", ToTwoToo::adverb_not_determiner_kind, "much", R"({"adverb": {}})", true},
        PredicateCase{"AdverbAndDeterminer", ToTwoToo::adverb_not_determiner_kind, "much",
                      R"({"adverb": {}, "determiner": {}})", false},
        PredicateCase{"EdAdjective", ToTwoToo::ed_adjective, "tired", R"({"adjective": {}, "verb": {}})", true},
        PredicateCase{"EdAdjectiveNoun", ToTwoToo::ed_adjective, "red", R"({"adjective": {}, "verb": {}, "noun": {}})",
                      false},
        PredicateCase{"EdAdjectiveOtherEnding", ToTwoToo::ed_adjective, "clean", R"({"adjective": {}, "verb": {}})",
                      false},

        PredicateCase{"GerundNoun", VerbToAdjective::gerund_noun, "running",
                      R"({"noun": {}, "verb": {"verb_form": "PROGRESSIVE"}})", true},
        PredicateCase{"GerundVerbOnly", VerbToAdjective::gerund_noun, "running",
                      R"({"verb": {"verb_form": "PROGRESSIVE"}})", false},
        PredicateCase{"FiniteThird", WhomSubjectOfVerb::finite_verb, "runs",
                      R"({"verb": {"verb_form": "THIRD_PERSON_SINGULAR"}})", true},
        PredicateCase{"FiniteLemma", WhomSubjectOfVerb::finite_verb, "run", R"({"verb": {"verb_form": "LEMMA"}})",
                      false},

        PredicateCase{"AcuteAccent", WrongApostrophe::acute_accent, "\u00B4", nullptr, true},
        PredicateCase{"Semicolon", WrongApostrophe::semicolon, ";", nullptr, true},
        PredicateCase{"SemicolonComma", WrongApostrophe::semicolon, ",", nullptr, false},
        PredicateCase{"ChangeWord", EffectToAffect::is_change_word, "Substitutions", nullptr, true},
        PredicateCase{"ChangeWordChanged", EffectToAffect::is_change_word, "changed", nullptr, false}),
    testing::predicate_case_name);

// The same predicates over words looked up in a dictionary, as the
// proofing run's documents get them: the look-up ignores letter case.
TEST(RulePredicateOverADictionary, LookedUpWords) {
  const auto dictionary = testing::fixture_dictionary(
      {{"John's", "n"}, {"won't", "v"}, {"dog", "n"}, {"they're", "r"}, {"hopes", "nv"}});
  struct Case {
    TokenPredicate predicate;
    const char* text;
    bool holds;
  };
  for (const Case& c : std::vector<Case>{{SingleBe::contracted_be, "John's", false},
                                          {SingleBe::contracted_be, "Mary's", true},  // unknown: no noun to rule out
                                          {SingleBe::contracted_be, "They're", true},
                                          {Respond::auxiliary, "WON'T", true},
                                          {Respond::auxiliary, "dog", false},
                                          {BestOfAllTime::noun_or_bare_word, "Dog", true},
                                          {BestOfAllTime::noun_or_bare_word, "won't", false},
                                          {RegularIrregulars::regularised_form, "hopes", false},
                                          {RegularIrregulars::regularised_form, "hoped", true},
                                          {Everyday::noun_and_verb, "HOPES", true}}) {
    const Document doc = testing::document_with(c.text, *dictionary);
    EXPECT_EQ(c.predicate(doc.tokens()[0], doc.source()), c.holds) << c.text;
  }
}

Token number_token(double value) {
  Number n;
  n.value = value;
  return Token{Span(0, 1), TokenKind::num(n)};
}

TEST(Months, NumbersBeyondTheLexer) {
  const CharVec source = chars_from_str("0");
  EXPECT_FALSE(Months::day_or_year(number_token(-3), source));
  EXPECT_FALSE(Months::day_or_year(number_token(-0.5), source));
  EXPECT_FALSE(Months::day_or_year(number_token(std::nan("")), source));
  EXPECT_FALSE(Months::day_or_year(number_token(1e12), source));  // the largest value
  EXPECT_TRUE(Months::day_or_year(number_token(31.99), source));
}

TEST(SingleBe, ApostropheOnlyAtTheStart) {
  const CharVec source = chars_from_str("'re");
  EXPECT_FALSE(SingleBe::contracted_be(Token{Span(0, 3), TokenKind::word()}, source));
}

TEST(PluralDecades, Apostrophe) {
  const Document doc = Document::from_phrase("the '90s");
  bool seen = false;
  for (const Token& t : doc.tokens()) seen = seen || PluralDecades::apostrophe(t, doc.source());
  EXPECT_TRUE(seen);
}

TEST(NoNounPhraseAhead, OneTokenWhereNoNounPhraseStarts) {
  const Metadata metadata = {{"the", R"({"determiner": {}})"}, {"big", R"({"adjective": {}})"},
                             {"dog", kNoun}, {"ran", kVerb}};
  const testing::TaggedDocument d("the big dog ran zorp", metadata);
  const PronounInflectionBe::NoNounPhraseAhead step;
  const TokenSlice tokens = d.doc.tokens();
  EXPECT_FALSE(step.run(0, tokens, d.doc.source()));                    // the big dog
  EXPECT_EQ(step.run(6, tokens, d.doc.source()), TokenSpan(6, 7));      // ran: no noun
  EXPECT_EQ(step.run(8, tokens, d.doc.source()), TokenSpan(8, 9));      // zorp: not known
  EXPECT_EQ(step.run(1, tokens, d.doc.source()), TokenSpan(1, 2));      // white space
  EXPECT_FALSE(step.run(tokens.size(), tokens, d.doc.source()));
  const testing::TaggedDocument ends("the big", metadata);
  EXPECT_EQ(step.run(0, ends.doc.tokens(), ends.doc.source()), TokenSpan(0, 1));  // tokens run out
}

struct StepCase {
  const char* name;
  std::function<ExprBox()> make;
  const char* text;
  Metadata metadata;
  bool matches;  // at the first token
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class DataStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(DataStep, FirstToken) {
  const StepCase& c = GetParam();
  const testing::TaggedDocument d(c.text, c.metadata);
  const ExprBox step = c.make();
  const std::optional<TokenSpan> found = step->run(0, d.doc.tokens(), d.doc.source());
  EXPECT_EQ(found.has_value(), c.matches);
  if (found) EXPECT_EQ(*found, TokenSpan(0, 1));
  EXPECT_FALSE(step->run(d.doc.tokens().size(), d.doc.tokens(), d.doc.source()));
}

std::vector<std::string> words(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

INSTANTIATE_TEST_SUITE_P(
    Steps, DataStep,
    ::testing::Values(
        StepCase{"AnyOfSecondHolds", [] { return box(AnyOfPredicates({token_pred::noun, token_pred::punctuation})); },
                 ",", {}, true},
        StepCase{"AnyOfNone", [] { return box(AnyOfPredicates({token_pred::noun})); }, "zorp", {}, false},
        StepCase{"AnyOfEmpty", [] { return box(AnyOfPredicates({})); }, "zorp", {}, false},
        StepCase{"VerbExcluding", [] { return box(VerbExcludingPredicates({token_pred::auxiliary_verb})); }, "run",
                 {{"run", kVerb}}, true},
        StepCase{"VerbExcluded", [] { return box(VerbExcludingPredicates({token_pred::auxiliary_verb})); }, "can",
                 {{"can", R"({"verb": {"is_auxiliary": true}})"}}, false},
        StepCase{"VerbExcludingNotAVerb", [] { return box(VerbExcludingPredicates({})); }, "dog", {{"dog", kNoun}},
                 false},
        StepCase{"StoredTextWord", [] { return box(StoredText("atm")); }, "ATM machine", {}, true},
        StepCase{"StoredTextLonger", [] { return box(StoredText("atm")); }, "ATMs", {}, false},
        StepCase{"StoredTextPunctuation", [] { return box(StoredText("-")); }, "-", {}, true},
        StepCase{"KindNotInWordsHolds", [] { return box(KindNotInWords(token_pred::noun, words({"fun"}))); }, "dog",
                 {{"dog", kNoun}}, true},
        StepCase{"KindNotInWordsListed", [] { return box(KindNotInWords(token_pred::noun, words({"fun"}))); }, "Fun",
                 {{"Fun", kNoun}}, false},
        StepCase{"KindNotInWordsWrongKind", [] { return box(KindNotInWords(token_pred::noun, words({}))); }, "zorp",
                 {}, false},
        StepCase{"KindOfPunctuationListed",
                 [] { return box(KindNotInWords(token_pred::punctuation, words({","}))); }, ",", {}, false},
        StepCase{"AnyTokenPunctuationAlwaysHolds", [] { return box(KindNotInWords::any_token(words({","}))); }, ",",
                 {}, true},
        StepCase{"AnyTokenWordListed", [] { return box(KindNotInWords::any_token(words({"far"}))); }, "FAR", {},
                 false},
        StepCase{"AnyTokenWordNotListed", [] { return box(KindNotInWords::any_token(words({"far"}))); }, "near", {},
                 true},
        StepCase{"PredicatesOrWordsWord", [] { return box(PredicatesOrWords({token_pred::noun}, words({"to"}))); },
                 "To", {}, true},
        StepCase{"PredicatesOrWordsPredicate",
                 [] { return box(PredicatesOrWords({token_pred::noun}, words({"to"}))); }, "dog", {{"dog", kNoun}},
                 true},
        StepCase{"PredicatesOrWordsNeither", [] { return box(PredicatesOrWords({token_pred::noun}, words({"to"}))); },
                 "zorp", {}, false},
        StepCase{"PredicatesThenWordsAdverb",
                 [] { return box(PredicatesThenWords({token_pred::adverb}, words({"very"}))); }, "quite",
                 {{"quite", R"({"adverb": {}})"}}, true},
        StepCase{"PredicatesThenWordsNoun",
                 [] { return box(PredicatesThenWords({token_pred::adverb}, words({"very"}))); }, "home",
                 {{"home", R"({"adverb": {}, "noun": {}})"}}, false},
        StepCase{"PredicatesThenWordsListed",
                 [] { return box(PredicatesThenWords({token_pred::adverb}, words({"very"}))); }, "Very",
                 {{"Very", R"({"adverb": {}})"}}, false},
        StepCase{"PredicatesThenWordsNone", [] { return box(PredicatesThenWords({}, words({}))); }, "quite",
                 {{"quite", R"({"adverb": {}})"}}, false},
        StepCase{"AdjectiveExcluding",
                 [] { return box(AdjectiveExcludingBoth({token_pred::noun}, words({"able"}))); }, "happy",
                 {{"happy", R"({"adjective": {}})"}}, true},
        StepCase{"AdjectiveExcludedByPredicate",
                 [] { return box(AdjectiveExcludingBoth({token_pred::noun}, words({"able"}))); }, "red",
                 {{"red", R"({"adjective": {}, "noun": {}})"}}, false},
        StepCase{"AdjectiveExcludedByWord",
                 [] { return box(AdjectiveExcludingBoth({token_pred::noun}, words({"able"}))); }, "able",
                 {{"able", R"({"adjective": {}})"}}, false}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(TransposedSpace, PushCandidateWithoutRepeats) {
  std::vector<CharVec> candidates;
  const CharVec of = chars_from_str("of"), the = chars_from_str("the"), he = chars_from_str("he"),
                ot = chars_from_str("oft");
  TransposedSpace::push_candidate(candidates, of, the);
  TransposedSpace::push_candidate(candidates, of, the);
  TransposedSpace::push_candidate(candidates, ot, he);
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(chars_to_string(candidates[0]), "of the");
  EXPECT_EQ(chars_to_string(candidates[1]), "oft he");
}

TEST(CharsToStringLossy, EachCharInTurn) {
  const CharVec chars = {U'a', U'\u05D0', 0xD800, U'b'};
  EXPECT_EQ(chars_to_string_lossy(chars), "a\u05D0\uFFFDb");
}

}  // namespace
}  // namespace corvel
