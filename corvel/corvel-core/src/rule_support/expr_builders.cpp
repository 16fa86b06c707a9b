/*
 * Assembles pieces of match expressions that rules plug into their own patterns, grouped in one
 * namespace per rule. The builders move the steps they are given into boxes, so a finished
 * sequence owns its parts. Beside them stand token tests for `they're` and for a list of nouns, a
 * step that accepts a plural in -s, and helpers that prepare lookup entries.
 */
#include "corvel/core/rule_support/expr_builders.h"

#include <algorithm>
#include <array>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/predicate_steps.h"
#include "corvel/core/spell/fst_dictionary.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel::rule_support {

namespace CompoundNouns {
SplitCompound split_compound_expr() {
  SplitCompound out;
  out.expr.then_token(token_pred::any_word).then_whitespace_or_hyphen().then_token(token_pred::any_word);
  out.dictionary = FstDictionary::shared_curated();
  // Accepts a word with a noun entry that is not a proper noun. The null and noun tests come first
  // because the last test reads through both.
  out.is_candidate = [](const DictWordMetadata* metadata, bool flag) {
    return !flag && metadata != nullptr && metadata->noun && !holds(metadata->noun->is_proper);
  };
  return out;
}

std::vector<ExprBox> before_auxiliary_pair(ExprBox first_word) {
  return alternatives_pair(std::move(first_word), box(Not(box(WordSet::be_forms()))));
}
}  // namespace CompoundNouns

namespace SoonToBe {
ExprSequence build_expr() {
  ExprSequence hyphen_adjective;
  hyphen_adjective.then_hyphen().then_token(token_pred::adjective);
  ExprSequence measured;  // 5-year-old son
  // The adjective part is optional, so `5-year-old son` and `5-year plan` both fit. The second
  // nominal is required: `5-year` alone does not match this shape.
  measured.then_token(token_pred::number)
      .then_hyphen()
      .then_token(token_pred::nominal)
      .then_maybe(box(std::move(hyphen_adjective)))
      .then_spaces()
      .then_token(token_pred::nominal);

  ExprSequence prefixed;  // ex-wife
  prefixed.then(AnyOfPredicates({token_pred::is_word_like})).then_hyphen().then_token(token_pred::nominal);

  ExprSequence adverbs;
  adverbs.then(Repeat(box(TokenStep(token_pred::adverb)), 1)).then_spaces();
  ExprSequence phrase;  // (very) happy couple
  phrase.then_maybe(box(std::move(adverbs))).then(NominalPhrase());

  std::vector<ExprBox> alternatives;
  alternatives.push_back(box(std::move(measured)));
  alternatives.push_back(box(std::move(prefixed)));
  alternatives.push_back(box(std::move(phrase)));
  ExprSequence out;
  out.then(FirstOf(std::move(alternatives)));
  return out;
}
}  // namespace SoonToBe

namespace TheyreConfusions {
bool is_theyre(const Token& t, CharSlice source) {
  if (!t.kind.is_word()) return false;
  static constexpr std::string_view kTheyre = "they're";
  const CharSlice text = span_content(t.span, source);
  // Equal lengths keep kTheyre[i] in range in the loop. Lengths count characters, so a curly
  // apostrophe is one, just like the straight one.
  if (text.size() != kTheyre.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (word_match_fold(text[i]) != static_cast<Char>(kTheyre[i])) return false;
  }
  return true;
}

bool is_typographic_theyre(const Token& t, CharSlice source) {
  // The word has to match first; after that, at least one of its characters must be a variant that
  // normalisation maps to another.
  if (!is_theyre(t, source)) return false;
  const CharSlice text = span_content(t.span, source);
  return std::any_of(text.begin(), text.end(), is_normalized_variant);
}

bool is_listed_noun(const Token& t, CharSlice source) {
  if (!t.kind.is_word()) return false;
  static constexpr std::array<std::string_view, 27> kNouns = {
      "new",      "dog",      "team",     "past",     "pawn",      "maps",      "coats",
      "house",    "needs",    "answer",   "backup",   "garden",    "ladder",    "return",
      "server",   "ability",  "hearing",  "mittens",  "evidence",  "laughter",  "patience",
      "problems", "proposal", "sketches", "apartment", "backpacks", "understanding"};
  const CharSlice text = span_content(t.span, source);
  // Whole words are compared, so `dogs` does not pass for `dog`.
  return std::any_of(kNouns.begin(), kNouns.end(), [&](std::string_view noun) {
    if (noun.size() != text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (normalize_word_char(text[i]) != static_cast<Char>(noun[i])) return false;
    }
    return true;
  });
}
}  // namespace TheyreConfusions

namespace DotInitialisms {
void insert(Map& map, std::string_view undotted, std::string_view dotted) {
  // A repeated undotted form replaces the earlier entry, so the last insertion wins.
  map.insert_or_assign(std::string(undotted), std::string(dotted));
}
}  // namespace DotInitialisms

namespace RedundantAcronyms {
// Consumes one token when it is word_ plus a final s: with word_ `machine`, `machines` matches.
// Plurals in -ies do not, since the text before the s must equal word_.
std::optional<std::ptrdiff_t> PluralStep::step(TokenSlice from, CharSlice source) const {
  if (from.empty() || !from[0].kind.is_word()) return std::nullopt;
  const CharSlice text = span_content(from[0].span, source);
  // The empty test protects back() and the size() - 1 below.
  if (text.empty() || (text.back() != 's' && text.back() != 'S')) return std::nullopt;
  if (!chars_eq_str(text.first(text.size() - 1), word_)) return std::nullopt;
  return 1;
}

// Gives one sequence per entry, in table order. For acronym `ATM` and last word `machine` it
// accepts `ATM machine` and `ATM machines`.
std::vector<ExprBox> build(std::span<const Entry> entries) {
  std::vector<ExprBox> out;
  out.reserve(entries.size());
  for (const Entry& entry : entries) {
    ExprSequence seq;
    seq.then(WordStep(entry.acronym))
        .then_spaces()
        .then(FirstOf(alternatives_pair(box(WordStep(entry.last_word)), box(PluralStep(entry.last_word)))));
    out.push_back(box(std::move(seq)));
  }
  return out;
}
}  // namespace RedundantAcronyms

namespace OfCourse {
std::vector<ExprBox> build(LongestOf first, ExprSequence second) {
  return alternatives_pair(box(std::move(first)), box(std::move(second)));
}
std::vector<ExprBox> build_alt(LongestOf first, WordSet second) {
  return alternatives_pair(box(std::move(first)), box(std::move(second)));
}
}  // namespace OfCourse

namespace OpenCompounds {
// Turns a spaced phrase into a closed lower-case key: `Every Day` becomes `everyday`. Lower case
// is appended because one character may lower to several.
std::string entry(std::string_view phrase) {
  const CharVec chars = chars_from_str(phrase);
  CharVec key;
  for (Char c : chars) {
    if (!unicode::is_whitespace(c)) unicode::append_lowercase(key, c);
  }
  return chars_to_string(key);
}
}  // namespace OpenCompounds

}  // namespace corvel::rule_support
