/*
 * Implements the single steps that token sequences are built from, and the plain token predicates
 * in token_pred. A step looks at the front of the slice it is given and returns how many tokens it
 * takes, or nullopt when it does not match. The matching start_set names the tokens at which the
 * step could succeed; it may be wider than the step but must not be narrower, or real matches
 * would be ruled out.
 */
#include "corvel/core/expr/step.h"

#include <algorithm>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/spell/metadata_predicates.h"
#include "corvel/core/spell/word_hash.h"

namespace corvel {

WordStep::WordStep(std::string_view word, bool exact) : word_(InlineChars::from_str(word)), exact_(exact) {
  // Folded once here, the word is compared with each token's chars folded
  // on their side only; a folded char folds to itself.
  if (!exact_) {
    InlineChars folded;
    for (Char c : word_.content()) folded.push(ascii_fold(c));
    word_ = std::move(folded);
  }
}

// Takes exactly one word token. Lengths are compared first, so the loops below can index word with
// the positions of text.
std::optional<std::ptrdiff_t> WordStep::step(TokenSlice from, CharSlice source) const {
  if (from.empty() || !from[0].kind.is_word()) return std::nullopt;
  const Span& span = from[0].span;
  const CharSlice word = word_.content();
  // Most tokens a step is tried at differ from its word in length.
  if (span.len() != word.size()) return std::nullopt;
  const CharSlice text = span_content(span, source);
  if (exact_) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != word[i]) return std::nullopt;
    }
  } else {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (ascii_fold(text[i]) != word[i]) return std::nullopt;
    }
  }
  return 1;
}

StartSet WordStep::start_set() const {
  std::u32string key;
  // The key is folded even for an exact word, so the set may admit a token that step then rejects,
  // but not the reverse.
  start_key_of(word_.content(), key);
  return StartSet::of_words({std::move(key)});
}

StartSet PosTagSet::start_set() const {
  // A negated set also accepts tokens that have no tag, which a list of tag bits could not
  // express.
  if (negated_) return StartSet::anything();
  std::uint32_t bits = 0;
  // One bit per tag, the same layout that StartSet::admits tests: a tag with the value 3 sets bit
  // 3, which is 8.
  for (UPOS tag : tags_) bits |= 1u << static_cast<unsigned>(tag);
  return StartSet::of_tags(bits);
}

// Wider than the step: every punctuation token is admitted here, and step then compares the exact
// mark.
StartSet PunctuationStep::start_set() const { return StartSet::of_kinds(kind_bit(TokenTag::Punctuation)); }

// Only a known word can be derived from another.
StartSet DerivedFrom::start_set() const { return StartSet::of_kinds(kind_bit(TokenTag::Word)); }

StartSet WhitespaceStep::start_set() const {
  return StartSet::of_kinds(kind_bit(TokenTag::Space) | kind_bit(TokenTag::Newline));
}

std::optional<std::ptrdiff_t> PosTagSet::step(TokenSlice from, CharSlice) const {
  if (from.empty()) return std::nullopt;
  const std::optional<UPOS> tag = from[0].kind.pos_tag();
  // A token without a tag counts as outside the set. It therefore fails a plain set and passes a
  // negated one.
  bool in = tag && std::find(tags_.begin(), tags_.end(), *tag) != tags_.end();
  if (in != negated_) return 1;
  return std::nullopt;
}

std::optional<std::ptrdiff_t> PunctuationStep::step(TokenSlice from, CharSlice) const {
  if (!from.empty() && from[0].kind.is_punctuation() && from[0].kind.punctuation() == punctuation_) return 1;
  return std::nullopt;
}

// Accepts a word whose record names the wanted base word, and also the base word itself. Both
// tests compare hashes, so hash_ has to come from the same function as word_hash and the
// dictionary's derived_from.
std::optional<std::ptrdiff_t> DerivedFrom::step(TokenSlice from, CharSlice source) const {
  if (from.empty()) return std::nullopt;
  const DictWordMetadata* m = from[0].kind.word_metadata();
  // A word without a record is turned away here, even if its own text would hash to hash_.
  if (!m) return std::nullopt;
  if (m->derived_from && m->derived_from->hash == hash_) return 1;
  if (word_hash(span_content(from[0].span, source)) == hash_) return 1;
  return std::nullopt;
}

std::optional<std::ptrdiff_t> TokenStep::step(TokenSlice from, CharSlice source) const {
  if (!from.empty() && predicate_(from[0], source)) return 1;
  return std::nullopt;
}

std::optional<std::ptrdiff_t> RecordStep::step(TokenSlice from, CharSlice) const {
  if (from.empty()) return std::nullopt;
  const DictWordMetadata* record = from[0].kind.word_metadata();
  if (record == nullptr || !test_(*record)) return std::nullopt;
  return 1;
}

// Takes the whole run of whitespace tokens at once: two of them before a word give 2.
std::optional<std::ptrdiff_t> WhitespaceStep::step(TokenSlice from, CharSlice) const {
  std::size_t n = 0;
  while (n < from.size() && from[n].kind.is_whitespace()) ++n;
  // An empty run is a failed match, not a match of length zero, so a sequence cannot pass this
  // step without any whitespace.
  if (n == 0) return std::nullopt;
  return static_cast<std::ptrdiff_t>(n);
}

std::optional<std::ptrdiff_t> AnyToken::step(TokenSlice from, CharSlice) const {
  if (from.empty()) return std::nullopt;
  return 1;
}

// Walks over modifiers, each followed by one whitespace token, until it reaches the head. For "the
// old house", with "house" recorded only as a noun, i goes 0, 2, 4 and the result is 5 tokens. A
// token without a record ends the walk with no match.
std::optional<std::ptrdiff_t> NominalPhrase::step(TokenSlice from, CharSlice) const {
  std::size_t i = 0;
  while (true) {
    if (i >= from.size()) return std::nullopt;
    const DictWordMetadata* m = from[i].kind.word_metadata();
    if (!m) return std::nullopt;
    // Progressive verb forms count as modifiers, as in "running water".
    bool progressive = m->verb && m->verb->verb_form && m->verb->verb_form->contains(verb_form::PROGRESSIVE);
    if (!m->adjective && !m->determiner && !progressive) break;
    // A modifier with no whitespace after it cannot lead on to another word, so it is tried as the
    // head itself. At the end of "the old", the phrase matches only if "old" is also recorded as a
    // noun or pronoun.
    if (i + 1 >= from.size() || !from[i + 1].kind.is_whitespace()) break;
    // Steps over the modifier and a single whitespace token. If two whitespace tokens follow, the
    // next round finds no record and fails.
    i += 2;
  }
  // Not null: the loop breaks only after it has found a record at this same i.
  const DictWordMetadata* last = from[i].kind.word_metadata();
  if (last->noun || last->pronoun) return static_cast<std::ptrdiff_t>(i + 1);
  return std::nullopt;
}

namespace token_pred {
namespace {
const DictWordMetadata* meta(const Token& t) { return t.kind.word_metadata(); }
// Runs fn only when the token has a dictionary record, so predicates built on it are false for
// unknown words and need no null check of their own.
template <typename Fn>
bool known(const Token& t, Fn&& fn) {
  const DictWordMetadata* m = meta(t);
  return m && fn(*m);
}
bool punct_is(const Token& t, PunctKind k) { return t.kind.is_punct(k); }
bool verb_has(const DictWordMetadata& m, VerbForm f) {
  return m.verb && m.verb->verb_form && m.verb->verb_form->contains(f);
}
}  // namespace

bool any_word(const Token& t, CharSlice) { return t.kind.is_word(); }
// A word that has no dictionary record.
bool bare_word(const Token& t, CharSlice) { return t.kind.is_word() && t.kind.word_metadata() == nullptr; }
bool punctuation(const Token& t, CharSlice) { return t.kind.is_punctuation(); }
bool hyphen(const Token& t, CharSlice) { return punct_is(t, PunctKind::Hyphen); }
bool comma(const Token& t, CharSlice) { return punct_is(t, PunctKind::Comma); }
bool period(const Token& t, CharSlice) { return punct_is(t, PunctKind::Period); }
bool quotation_mark(const Token& t, CharSlice) { return punct_is(t, PunctKind::Quote); }
bool number(const Token& t, CharSlice) { return t.kind.tag == TokenTag::Number; }
// Together with ordinal_number this splits the number tokens in two: those without a suffix pass
// here, those with one pass there.
bool number_without_suffix(const Token& t, CharSlice) {
  return t.kind.tag == TokenTag::Number && !t.kind.number().suffix;
}
bool ordinal_number(const Token& t, CharSlice) { return t.kind.tag == TokenTag::Number && t.kind.number().suffix; }
// A paragraph break ends a sentence too, so text without a closing mark is still bounded.
bool sentence_end(const Token& t, CharSlice) {
  return t.kind.tag == TokenTag::ParagraphBreak || punct_is(t, PunctKind::Period) ||
         punct_is(t, PunctKind::Exclamation) || punct_is(t, PunctKind::QuestionMark);
}
bool noun(const Token& t, CharSlice) { return known(t, is_noun); }
bool pronoun(const Token& t, CharSlice) { return known(t, is_pronoun); }
bool adverb(const Token& t, CharSlice) { return known(t, is_adverb); }
bool determiner(const Token& t, CharSlice) { return known(t, is_determiner); }
bool adjective(const Token& t, CharSlice) { return known(t, is_adjective); }
bool verb(const Token& t, CharSlice) { return known(t, is_verb); }
// The same test that NominalPhrase applies to its head.
bool nominal(const Token& t, CharSlice) {
  return known(t, [](const DictWordMetadata& m) { return m.noun || m.pronoun; });
}
bool preposition(const Token& t, CharSlice) {
  return known(t, [](const DictWordMetadata& m) { return m.preposition; });
}
bool lemma_like_verb(const Token& t, CharSlice) { return token_kind::is_verb_lemma(t.kind); }
bool progressive_verb(const Token& t, CharSlice) {
  return known(t, [](const DictWordMetadata& m) { return verb_has(m, verb_form::PROGRESSIVE); });
}
bool third_person_singular_verb(const Token& t, CharSlice) {
  return known(t, [](const DictWordMetadata& m) { return verb_has(m, verb_form::THIRD_PERSON_SINGULAR); });
}
bool auxiliary_verb(const Token& t, CharSlice) { return known(t, is_auxiliary_verb); }
bool subject_pronoun(const Token& t, CharSlice) { return known(t, is_subject_pronoun); }
bool object_pronoun(const Token& t, CharSlice) { return known(t, is_object_pronoun); }
bool reflexive_pronoun(const Token& t, CharSlice) { return known(t, is_reflexive_pronoun); }
bool quantifier(const Token& t, CharSlice) { return known(t, is_quantifier); }
bool possessive_determiner(const Token& t, CharSlice) { return known(t, is_possessive_determiner); }
bool degree_adverb(const Token& t, CharSlice) { return known(t, is_degree_adverb); }
bool frequency_adverb(const Token& t, CharSlice) { return known(t, is_frequency_adverb); }
// An adjective with no degree set is neither comparative nor superlative; positive_adjective picks
// it up instead.
bool comparative(const Token& t, CharSlice) {
  return known(t, [](const DictWordMetadata& m) { return m.adjective && m.adjective->degree == Degree::Comparative; });
}
bool superlative(const Token& t, CharSlice) {
  return known(t, [](const DictWordMetadata& m) { return m.adjective && m.adjective->degree == Degree::Superlative; });
}
// A missing degree is read as positive.
bool positive_adjective(const Token& t, CharSlice) {
  return known(t, [](const DictWordMetadata& m) {
    return m.adjective && (!m.adjective->degree || m.adjective->degree == Degree::Positive);
  });
}
bool adjective_or_adverb(const Token& t, CharSlice) {
  return known(t, [](const DictWordMetadata& m) { return m.adjective || m.adverb; });
}
// A word without a record passes, since nothing marks it as a verb. Tokens that are not words
// fail.
bool word_other_than_verb(const Token& t, CharSlice) {
  return t.kind.is_word() && !(t.kind.word_metadata() && t.kind.word_metadata()->verb);
}
bool not_np_member(const Token& t, CharSlice) {
  return !holds(t.kind.np_member());
}
// Passes punctuation, words without a tag and words tagged NOUN. The checks run in this order
// because a missing tag is accepted only on a word.
bool punctuation_bare_or_noun_tagged(const Token& t, CharSlice) {
  if (t.kind.is_punctuation()) return true;
  if (!t.kind.is_word()) return false;
  const std::optional<UPOS> tag = t.kind.pos_tag();
  return !tag || *tag == UPOS::NOUN;
}
}  // namespace token_pred

}  // namespace corvel
