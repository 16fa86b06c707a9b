/*
 * Answers yes-or-no questions about one token for use in rule patterns: is it a base verb, a
 * plural noun, a pronoun that takes `are`. Many of the tests read dictionary metadata through
 * meta(), which can be null, and some also compare the token's text or its part-of-speech tag.
 * Small helpers at the top carry the shared checks. The namespaces matter because equal names hold
 * different tests: base_form_verb, plural_nominal and pronoun_taking_are occur twice with
 * different conditions. NoNounPhraseAhead and push_candidate differ from the rest: one is a
 * matching step, the other adds to a list.
 */
#include "corvel/core/rule_support/rule_predicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/spell/metadata_predicates.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel::rule_support {
namespace {

const DictWordMetadata* meta(const Token& t) { return t.kind.word_metadata(); }

CharSlice text_of(const Token& t, CharSlice source) { return span_content(t.span, source); }

// A verb whose form is not recorded answers false whatever form is asked for. lemma_like differs:
// it reads a missing or empty form as the base form.
bool form_has(const DictWordMetadata& m, VerbForm f) {
  return m.verb && m.verb->verb_form && m.verb->verb_form->contains(f);
}

bool lemma_like(const DictWordMetadata& m) {
  if (!m.verb) return false;
  const auto& form = m.verb->verb_form;
  return !form || form->empty() || form->contains(verb_form::LEMMA);
}

// A true result also means that m.pronoun is set, which pronoun_of relies on when it dereferences
// it.
bool person_is(const DictWordMetadata& m, Person p) { return m.pronoun && m.pronoun->person == p; }

/// The token's text in full Unicode lower case equals one of the words.
bool lower_text_is_any(const Token& t, CharSlice source, std::span<const std::string_view> words) {
  // Lower case is applied to the token alone, so the words passed in must already be lower case.
  const CharVec lower = chars_to_lowercase(text_of(t, source));
  return chars_eq_any_str(lower, words);
}

bool capital_first(CharSlice text) {
  if (text.empty()) return false;
  const Char c = text[0];
  // No character between ASCII and 0xC0 is an upper-case letter, so the Unicode lookup starts
  // above 0xBF.
  return (c >= 'A' && c <= 'Z') || (c > 0xBF && unicode::is_uppercase(c));
}

bool tag_in(const Token& t, std::initializer_list<UPOS> tags) {
  const std::optional<UPOS> tag = t.kind.pos_tag();
  // An untagged token gives false. Callers that negate this, such as content_word, therefore
  // accept words without a tag.
  return tag && std::find(tags.begin(), tags.end(), *tag) != tags.end();
}

}  // namespace

namespace AdjectiveDoubleDegree {
bool comparative_or_superlative(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  return m && m->adjective &&
         (m->adjective->degree == Degree::Comparative || m->adjective->degree == Degree::Superlative);
}
}  // namespace AdjectiveDoubleDegree

namespace AvoidCurses {
bool swear_word(const Token& t, CharSlice) { return meta(t) && holds(meta(t)->swear); }
}  // namespace AvoidCurses

namespace BestOfAllTime {
bool noun_or_bare_word(const Token& t, CharSlice source) {
  return token_pred::bare_word(t, source) || token_pred::noun(t, source);
}
bool neither_noun_nor_bare_word(const Token& t, CharSlice source) { return !noun_or_bare_word(t, source); }
}  // namespace BestOfAllTime

namespace Bought {
// Accepts a subject pronoun, or one joined to `ve` or `d`. `they've` splits at index 4 into `they`
// and `ve` and passes; `he's` fails on its ending.
bool subject_or_contracted_subject(const Token& t, CharSlice source) {
  const DictWordMetadata* m = meta(t);
  if (m == nullptr) return false;
  if (is_subject_pronoun(*m)) return true;
  if (!m->orth_info.contains(orth::APOSTROPHE)) return false;
  const CharSlice text = text_of(t, source);
  const auto apostrophe = std::find(text.begin(), text.end(), Char('\''));
  // Having found an apostrophe is what keeps at + 1 within the text for subspan below.
  if (apostrophe == text.end()) return false;
  const std::size_t at = static_cast<std::size_t>(apostrophe - text.begin());
  static constexpr std::array<std::string_view, 7> kSubjects = {"i", "we", "he", "it", "you", "she", "they"};
  static constexpr std::array<std::string_view, 2> kEndings = {"ve", "d"};
  return chars_eq_any_str(text.first(at), kSubjects) && chars_eq_any_str(text.subspan(at + 1), kEndings);
}
}  // namespace Bought

namespace Cant {
bool personal_pronoun(const Token& t, CharSlice) { return meta(t) && is_personal_pronoun(*meta(t)); }
// Verbs with a noun entry as well are refused; the test of the same name in PronounVerbAgreement
// has other exclusions.
bool base_form_verb(const Token& t, CharSlice) { return meta(t) && lemma_like(*meta(t)) && !meta(t)->noun; }
}  // namespace Cant

namespace CompoundNouns {
bool possessive(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  return m && (is_possessive_noun(*m) || is_possessive_determiner(*m));
}
bool determiner_or_adjective(const Token& t, CharSlice source) {
  const DictWordMetadata* m = meta(t);
  if (m == nullptr) return false;
  // Determiners pass before the exception for `go`, which bars that word on the adjective branch
  // alone.
  if (m->determiner) return true;
  static constexpr std::array<std::string_view, 1> kGo = {"go"};
  return m->adjective && !lower_text_is_any(t, source, kGo);
}
}  // namespace CompoundNouns

namespace DidPast {
bool past_form(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  // Verbs whose past equals the base form, like `put`, are refused when the lemma form is recorded
  // too.
  return m && (form_has(*m, verb_form::PAST) || form_has(*m, verb_form::PRETERITE)) &&
         !form_has(*m, verb_form::LEMMA);
}
}  // namespace DidPast

namespace DisjointPrefixes {
bool verb_or_noun(const Token& t, CharSlice) { return meta(t) && (meta(t)->verb || meta(t)->noun); }
}  // namespace DisjointPrefixes

namespace Everyday {
bool noun_and_verb(const Token& t, CharSlice) { return meta(t) && meta(t)->noun && meta(t)->verb; }
bool determiner_not_pronoun(const Token& t, CharSlice) {
  return meta(t) && meta(t)->determiner && !meta(t)->pronoun;
}
bool plural_noun(const Token& t, CharSlice) { return meta(t) && is_plural_noun(*meta(t)); }
bool not_a_nominal_start(const Token& t, CharSlice source) {
  return !token_pred::bare_word(t, source) && !token_pred::noun(t, source) &&
         !token_pred::progressive_verb(t, source);
}
bool some_punctuation(const Token& t, CharSlice) {
  return t.kind.is_punct(PunctKind::Period) || t.kind.is_punct(PunctKind::QuestionMark) ||
         t.kind.is_punct(PunctKind::Comma);
}
}  // namespace Everyday

namespace FreePredicate {
bool joining_word_or_mark(const Token& t, CharSlice) {
  // Punctuation is settled before the dictionary is asked: a comma gives true, a hyphen false.
  if (t.kind.is_punctuation()) return !t.kind.is_punct(PunctKind::Hyphen);
  const DictWordMetadata* m = meta(t);
  return m && (m->conjunction || m->preposition);
}
bool noun_fee(const Token& t, CharSlice source) {
  return token_pred::noun(t, source) && chars_eq_str(text_of(t, source), "fee");
}
bool form_of_be(const Token& t, CharSlice source) {
  static constexpr std::array<std::string_view, 8> kBe = {"be", "is", "am", "are", "was", "were", "being", "been"};
  return chars_eq_any_str(text_of(t, source), kBe);
}
}  // namespace FreePredicate

namespace HavePronoun {
bool pronoun_taking_have(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  if (m == nullptr || !m->pronoun) return false;
  // `I` passes as first person singular, `we` and `they` through the plural flag whatever their
  // person; `he` fits neither half.
  return (m->pronoun->person == Person::First && holds(m->pronoun->is_singular)) || holds(m->pronoun->is_plural);
}
}  // namespace HavePronoun

namespace ItLooksLikeThat {
bool clause_start(const Token& t, CharSlice source) {
  // These signs of a clause are accepted first, so a progressive verb passes even if it is a noun
  // too and would fail the last line.
  if (token_pred::progressive_verb(t, source) || token_pred::subject_pronoun(t, source)) return true;
  const DictWordMetadata* m = meta(t);
  // Missing metadata leaves finite false, so such a token is judged by the two negated tests
  // alone.
  const bool finite = m && (is_auxiliary_verb(*m) || form_has(*m, verb_form::THIRD_PERSON_SINGULAR) ||
                            form_has(*m, verb_form::PRETERITE));
  return !token_pred::bare_word(t, source) && !token_pred::noun(t, source) && !finite;
}
}  // namespace ItLooksLikeThat

namespace ItsContraction {
bool capitalised_word(const Token& t, CharSlice source) {
  return t.kind.is_word() && capital_first(text_of(t, source));
}
}  // namespace ItsContraction

namespace ItsPossessive {
bool ordinal_or_plain_noun(const Token& t, CharSlice source) {
  // Ordinals pass before the noun test, which would refuse one that is also an adjective or
  // adverb.
  if (token_pred::ordinal_number(t, source)) return true;
  const DictWordMetadata* m = meta(t);
  return m && m->noun && !m->adjective && !m->adverb;
}
}  // namespace ItsPossessive

namespace JealousOf {
bool object_of_of(const Token& t, CharSlice source) {
  if (token_pred::bare_word(t, source)) return true;
  const DictWordMetadata* m = meta(t);
  // The preposition exclusion belongs to this branch; a token that passes as a bare word above
  // does not meet it.
  return m && (m->noun || m->pronoun) && !m->preposition;
}
}  // namespace JealousOf

namespace JohnsHopkins {
bool john(const Token& t, CharSlice source) {
  return meta(t) && is_proper_noun(*meta(t)) && chars_eq_str(text_of(t, source), "john");
}
bool hopkins(const Token& t, CharSlice source) {
  return meta(t) && is_proper_noun(*meta(t)) && chars_eq_str(text_of(t, source), "hopkins");
}
}  // namespace JohnsHopkins

namespace MissingPreposition {
bool determiner_not_quantifier(const Token& t, CharSlice) {
  return meta(t) && is_non_quantifier_determiner(*meta(t));
}
}  // namespace MissingPreposition

namespace MissingTo {
// A missing tag compares unequal to VERB, so an untagged token is refused without a separate test.
bool tagged_verb(const Token& t, CharSlice) { return meta(t) && t.kind.pos_tag() == UPOS::VERB; }
}  // namespace MissingTo

namespace Months {
// Accepts 1 to 31 as a day and 1500 to 2500 as a year after dropping the fraction: 31.9 becomes 31
// and passes, 0.5 becomes 0 and fails.
bool day_or_year(const Token& t, CharSlice) {
  if (t.kind.tag != TokenTag::Number) return false;
  const double value = t.kind.number().value;
  std::uint32_t n = 0;
  // The value is limited before the cast, since converting a double outside the range of uint32_t
  // is undefined. NaN needs its own test: it compares false with both bounds and would otherwise
  // reach the cast.
  if (std::isnan(value) || value <= 0) {
    n = 0;
  } else if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    n = std::numeric_limits<std::uint32_t>::max();
  } else {
    n = static_cast<std::uint32_t>(value);
  }
  return (n >= 1 && n <= 31) || (n >= 1500 && n <= 2500);
}
}  // namespace Months

namespace NeedToNoun {
bool not_a_noun_start(const Token& t, CharSlice) {
  // Opaque tokens pass ahead of the metadata test, so they need no dictionary entry.
  if (t.kind.tag == TokenTag::Opaque) return true;
  const DictWordMetadata* m = meta(t);
  return m && (m->adverb || m->determiner || m->pronoun);
}
bool noun_or_pronoun_only(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  // Equal has_value() results mean both or neither, so exactly one of noun and pronoun must be
  // present.
  if (m == nullptr || m->noun.has_value() == m->pronoun.has_value()) return false;
  return !m->verb && !m->adjective && !m->adverb && !m->determiner && !m->conjunction && !m->preposition;
}
}  // namespace NeedToNoun

namespace NominalWants {
bool subject_like_pronoun(const Token& t, CharSlice source) {
  const DictWordMetadata* m = meta(t);
  // Dictionary and tagger have to agree: a pronoun entry without the PRON tag is refused.
  if (m == nullptr || !m->pronoun || t.kind.pos_tag() != UPOS::PRON) return false;
  // The list holds object forms along with `that`, `it` and `who`, so `it` fails here even where
  // it is a subject.
  static constexpr std::array<std::string_view, 8> kObjects = {"that", "me", "us", "him", "her", "it", "them", "who"};
  return !chars_eq_any_str(text_of(t, source), kObjects);
}
}  // namespace NominalWants

namespace MassNouns {
bool mass_noun(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  // A noun marked both mass and countable is refused.
  return m && m->noun && holds(m->noun->is_mass) && !holds(m->noun->is_countable);
}
}  // namespace MassNouns

namespace NounVerbConfusion {
bool effect(const Token& t, CharSlice source) {
  static constexpr std::array<std::string_view, 2> kWords = {"effect", "effects"};
  return t.kind.is_word() && chars_eq_any_str(text_of(t, source), kWords);
}
bool affect(const Token& t, CharSlice source) {
  static constexpr std::array<std::string_view, 2> kWords = {"affect", "affects"};
  return t.kind.is_word() && chars_eq_any_str(text_of(t, source), kWords);
}
bool content_word(const Token& t, CharSlice) {
  // Words without a tag pass, since the tag is used to exclude. Particles are refused here but
  // pass lexical_word, which in turn refuses determiners, interjections, numerals and
  // subordinating conjunctions.
  return t.kind.is_word() && !tag_in(t, {UPOS::ADP, UPOS::CCONJ, UPOS::PART, UPOS::PUNCT, UPOS::SYM});
}
bool lexical_word(const Token& t, CharSlice) {
  return t.kind.is_word() && !tag_in(t, {UPOS::ADP, UPOS::CCONJ, UPOS::DET, UPOS::INTJ, UPOS::NUM, UPOS::PUNCT,
                                         UPOS::SCONJ, UPOS::SYM});
}
// This and the two functions below only fix the options of is_head_candidate, so that each
// combination has a function with the plain predicate signature.
bool noun_or_verb_use_strict(const Token& t, CharSlice source) {
  return is_head_candidate(t, source, {.open = false, .strict = true});
}
bool noun_or_verb_use_open_strict(const Token& t, CharSlice source) {
  return is_head_candidate(t, source, {.open = true, .strict = true});
}
bool noun_or_verb_use_open(const Token& t, CharSlice source) {
  return is_head_candidate(t, source, {.open = true, .strict = false});
}
}  // namespace NounVerbConfusion

namespace PiqueInterest {
bool singular_or_possessive_owner(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  if (m == nullptr) return false;
  // Singular is judged by the absence of the plural flag, so no explicit singular flag is needed.
  // Possessive determiners pass whatever their number, as `their` does.
  return (m->noun && !holds(m->noun->is_plural)) || (m->pronoun && !holds(m->pronoun->is_plural)) ||
         is_possessive_determiner(*m);
}
}  // namespace PiqueInterest

namespace PossessiveNoun {
bool plural_nominal(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  if (m == nullptr) return false;
  // A noun entry, if present, settles the answer, though a singular pronoun entry can veto it. The
  // pronoun flags decide when there is no noun entry. In both cases a word marked singular and
  // plural alike fails.
  if (m->noun) {
    return holds(m->noun->is_plural) && !holds(m->noun->is_singular) &&
           !(m->pronoun && holds(m->pronoun->is_singular));
  }
  return m->pronoun && holds(m->pronoun->is_plural) && !holds(m->pronoun->is_singular);
}
}  // namespace PossessiveNoun

namespace PronounAre {
bool pronoun_taking_are(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  if (m == nullptr || !is_subject_pronoun(*m)) return false;
  const bool plural = holds(m->pronoun->is_plural);
  // `you` passes whatever its number, `we` and `they` through the plural flag, while `I` and `he`
  // fail.
  return person_is(*m, Person::Second) || ((person_is(*m, Person::First) || person_is(*m, Person::Third)) && plural);
}
}  // namespace PronounAre

namespace PronounContraction {
bool plain_determiner(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  return m && is_non_quantifier_determiner(*m) && !m->pronoun;
}
}  // namespace PronounContraction

namespace PronounInflectionBe {
namespace {
// number is a pointer to member that selects the flag to read, is_singular or is_plural. It is
// applied after person_is has shown that the pronoun entry exists.
bool pronoun_of(const Token& t, Person p, OptFlag PronounData::*number) {
  const DictWordMetadata* m = meta(t);
  return m && person_is(*m, p) && holds((*m->pronoun).*number);
}
}  // namespace
bool pronoun_taking_are(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  // Unlike PronounAre::pronoun_taking_are, this leaves the first person plural to
  // first_person_plural and does not ask for a subject form.
  return m && (person_is(*m, Person::Second) || pronoun_of(t, Person::Third, &PronounData::is_plural));
}
bool pronoun_taking_is_or_am(const Token& t, CharSlice) {
  return pronoun_of(t, Person::Third, &PronounData::is_singular) ||
         pronoun_of(t, Person::First, &PronounData::is_singular);
}
bool first_person_plural(const Token& t, CharSlice) { return pronoun_of(t, Person::First, &PronounData::is_plural); }
bool third_person_plural(const Token& t, CharSlice) { return pronoun_of(t, Person::Third, &PronounData::is_plural); }
bool third_person_singular(const Token& t, CharSlice) {
  return pronoun_of(t, Person::Third, &PronounData::is_singular);
}
bool np_member(const Token& t, CharSlice) { return meta(t) && holds(t.kind.np_member()); }

std::optional<std::ptrdiff_t> NoNounPhraseAhead::step(TokenSlice from, CharSlice source) const {
  // Consumes one token where no nominal phrase begins. What counts is whether NominalPhrase
  // returns a value, not how many tokens it took. An empty slice fails because there is nothing to
  // consume.
  if (from.empty() || NominalPhrase().step(from, source)) return std::nullopt;
  return 1;
}
}  // namespace PronounInflectionBe

namespace PronounVerbAgreement {
bool he_she_it(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  if (m == nullptr || !m->pronoun) return false;
  const PronounData& p = *m->pronoun;
  // A pronoun marked as object too, or as plural too, is refused even when the other flags fit.
  return holds(p.is_personal) && holds(p.is_subject) && !holds(p.is_object) && p.person == Person::Third &&
         holds(p.is_singular) && !holds(p.is_plural);
}
bool other_subject_pronouns(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  if (m == nullptr || !m->pronoun) return false;
  const PronounData& p = *m->pronoun;
  // The object flag is not read here. A third person singular pronoun that he_she_it refuses is
  // excluded as well, so the two tests together do not cover all subject pronouns.
  return holds(p.is_personal) && holds(p.is_subject) && !(p.person == Person::Third && holds(p.is_singular));
}
bool base_form_verb(const Token& t, CharSlice source) {
  const DictWordMetadata* m = meta(t);
  if (m == nullptr || !lemma_like(*m)) return false;
  // lemma_like accepts a verb that has other forms beside the lemma, so one that shares its
  // spelling with the preterite, like `put`, is removed here.
  if (form_has(*m, verb_form::THIRD_PERSON_SINGULAR) || form_has(*m, verb_form::PRETERITE)) return false;
  if (m->adverb || m->conjunction) return false;
  static constexpr std::array<std::string_view, 12> kDoHave = {"do",    "don't",   "does",   "doesn't",
                                                               "have",  "has",     "haven't", "hasn't",
                                                               "dont",  "doesnt",  "havent", "hasnt"};
  // Auxiliaries are refused except for forms of `do` and `have`, which can also be main verbs. The
  // list includes spellings without an apostrophe, such as `dont`.
  return !is_auxiliary_verb(*m) || chars_eq_any_str(text_of(t, source), kDoHave);
}
}  // namespace PronounVerbAgreement

namespace QuantifierNeedsOf {
bool plural_nominal(const Token& t, CharSlice) {
  return meta(t) && (is_plural_noun(*meta(t)) || is_plural_pronoun(*meta(t)));
}
}  // namespace QuantifierNeedsOf

namespace RegularIrregulars {
bool regularised_form(const Token& t, CharSlice source) {
  if (!token_pred::bare_word(t, source)) return false;
  const CharSlice text = text_of(t, source);
  // The ending alone decides, as in `mouses`, `runned`, `gooder` or `goodest`; the stem is not
  // looked at.
  return chars_ends_with_str(text, "s") || chars_ends_with_str(text, "ed") || chars_ends_with_str(text, "er") ||
         chars_ends_with_str(text, "est");
}
}  // namespace RegularIrregulars

namespace Respond {
bool auxiliary(const Token& t, CharSlice source) {
  const DictWordMetadata* m = meta(t);
  if (m == nullptr || !m->verb) return false;
  // The list below adds forms of `do` and `won't` for verbs that this test does not accept.
  if (is_auxiliary_verb(*m)) return true;
  static constexpr std::array<std::string_view, 7> kWords = {"do",    "did",    "does",   "won't",
                                                             "don't", "didn't", "doesn't"};
  return lower_text_is_any(t, source, kWords);
}
}  // namespace Respond

namespace RollerSkated {
// A word without metadata passes, since nothing marks it as a determiner.
bool word_not_determiner(const Token& t, CharSlice) { return t.kind.is_word() && !(meta(t) && meta(t)->determiner); }
}  // namespace RollerSkated

namespace SimplePastToPastParticiple {
bool preterite(const Token& t, CharSlice) { return meta(t) && form_has(*meta(t), verb_form::PRETERITE); }
}  // namespace SimplePastToPastParticiple

namespace IfWouldve {
bool past_participle(const Token& t, CharSlice) { return token_kind::is_verb_past_participle(t.kind); }
}  // namespace IfWouldve

namespace SingleBe {
// Finds the last apostrophe, then tests the text on both sides. For `they're` at is 4, leaving
// `they` and `re`, so it passes; `let's` is refused because it stands for `let us`.
bool contracted_be(const Token& t, CharSlice source) {
  if (!t.kind.is_word()) return false;
  const DictWordMetadata* m = meta(t);
  if (m && is_proper_noun(*m) && (is_possessive_noun(*m) || is_possessive_determiner(*m))) return false;
  const CharSlice text = text_of(t, source);
  std::size_t at = 0;
  // Runs from the last character down to index 1, so a leading apostrophe is not found and 0 can
  // stand for none. The straight and the curly shape are both looked for.
  for (std::size_t i = text.size(); i-- > 1;) {
    if (text[i] == '\'' || text[i] == 0x2019) {
      at = i;
      break;
    }
  }
  if (at == 0) return false;
  // A capitalised noun with an apostrophe may well be a possessive, as in `Mary's`. Words with a
  // pronoun entry are exempt, so `It's` at the start of a sentence is not turned away here.
  if (capital_first(text) && m && m->noun && !m->pronoun) return false;
  static constexpr std::array<std::string_view, 3> kBe = {"re", "s", "m"};
  return !chars_eq_str(text.first(at), "let") && chars_eq_any_str(text.subspan(at + 1), kBe);
}
}  // namespace SingleBe

namespace SubjectPronoun {
bool proper_noun(const Token& t, CharSlice) { return token_kind::is_proper_noun(t.kind); }
}  // namespace SubjectPronoun

namespace TheProperNounPossessive {
bool capitalised_possessive_noun(const Token& t, CharSlice source) {
  const DictWordMetadata* m = meta(t);
  if (m == nullptr || !is_possessive_noun(*m)) return false;
  // The metadata has to list the word in title case and not in lower case, so a common noun that
  // merely opens a sentence is refused.
  if (!m->orth_info.contains(orth::TITLECASE) || m->orth_info.contains(orth::LOWERCASE)) return false;
  static constexpr std::array<std::string_view, 2> kInternet = {"internet's", "internet\u2019s"};
  return !chars_eq_any_str(text_of(t, source), kInternet);
}
}  // namespace TheProperNounPossessive

namespace ThenThan {
bool comparative(const Token& t, CharSlice source) {
  // `more` and `less` pass on spelling alone when this test refuses them.
  if (token_pred::comparative(t, source)) return true;
  static constexpr std::array<std::string_view, 2> kWords = {"more", "less"};
  return chars_eq_any_str(text_of(t, source), kWords);
}
}  // namespace ThenThan

namespace ThisTypeOfThing {
bool plural_only_noun(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  return m && m->noun && holds(m->noun->is_plural) && !holds(m->noun->is_singular);
}
}  // namespace ThisTypeOfThing

namespace ThoughThought {
bool subject_only_pronoun(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  // A pronoun that serves as object too, like `you`, is refused; `he` and `they` have separate
  // object forms.
  return m && is_subject_pronoun(*m) && !is_object_pronoun(*m);
}
}  // namespace ThoughThought

namespace ToTwoToo {
bool adjective_not_verb_kind(const Token& t, CharSlice) { return meta(t) && meta(t)->adjective && !meta(t)->verb; }
bool adverb_not_determiner_kind(const Token& t, CharSlice) {
  return meta(t) && meta(t)->adverb && !meta(t)->determiner;
}
bool ed_adjective(const Token& t, CharSlice source) {
  const DictWordMetadata* m = meta(t);
  // Fits words such as `tired`: adjective and verb entries both present, and no noun entry.
  if (m == nullptr || !m->adjective || !m->verb || m->noun) return false;
  const CharSlice text = text_of(t, source);
  return text.size() >= 2 && chars_ends_with_str(text, "ed");
}
}  // namespace ToTwoToo

namespace VerbToAdjective {
bool gerund_noun(const Token& t, CharSlice) {
  // A noun entry and a progressive verb form are both required, as with `building`.
  return meta(t) && meta(t)->noun && form_has(*meta(t), verb_form::PROGRESSIVE);
}
}  // namespace VerbToAdjective

namespace WhomSubjectOfVerb {
bool finite_verb(const Token& t, CharSlice) {
  const DictWordMetadata* m = meta(t);
  // PAST alone does not count, unlike in DidPast::past_form, which accepts PAST or PRETERITE.
  return m && (form_has(*m, verb_form::THIRD_PERSON_SINGULAR) || form_has(*m, verb_form::PRETERITE));
}
}  // namespace WhomSubjectOfVerb

namespace WrongApostrophe {
bool acute_accent(const Token& t, CharSlice) { return t.kind.is_punct(PunctKind::AcuteAccent); }
bool semicolon(const Token& t, CharSlice) { return t.kind.is_punct(PunctKind::Semicolon); }
}  // namespace WrongApostrophe

namespace PluralDecades {
bool apostrophe(const Token& t, CharSlice) { return t.kind.is_punct(PunctKind::Apostrophe); }
}  // namespace PluralDecades

namespace TransposedSpace {
// Joins the halves with a space and adds the result unless it is already listed: `the` and `cat`
// give `the cat` once, and the order of first insertion is kept.
void push_candidate(std::vector<CharVec>& candidates, CharSlice left, CharSlice right) {
  CharVec text(left.begin(), left.end());
  text.push_back(' ');
  text.insert(text.end(), right.begin(), right.end());
  if (std::find(candidates.begin(), candidates.end(), text) == candidates.end()) candidates.push_back(std::move(text));
}
}  // namespace TransposedSpace

namespace EffectToAffect {
bool is_change_word(const Token& t, CharSlice source) {
  // Singular and plural are both listed because whole words are compared.
  static constexpr std::array<std::string_view, 4> kWords = {"change", "changes", "substitution", "substitutions"};
  return t.kind.is_word() && lower_text_is_any(t, source, kWords);
}
}  // namespace EffectToAffect

}  // namespace corvel::rule_support
