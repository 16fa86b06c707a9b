/*
 * Answers narrow questions about a phrase that a rule has matched: whether the text after it fits,
 * which of its tokens reads as a given word, and whether a token may serve as a head. The context
 * checks step over the white space after the match and test the token behind it. A null pointer
 * means that no token was found, and a pointer that is returned refers into the caller's slice, so
 * it lasts no longer than those tokens.
 */
#include "corvel/core/rule_support/token_checks.h"

#include <array>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/token_predicates.h"
#include "corvel/core/linting/modal_verbs.h"
#include "corvel/core/spell/metadata_predicates.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel::rule_support {
namespace {

using token_pred::word_text_is;

/// The token after the white space that opens `after`, or none.
const Token* word_after_space(TokenSlice after) {
  if (after.size() < 2 || !after[0].kind.is_whitespace()) return nullptr;
  return &after[1];
}

const Token* first_word(TokenSlice matched) {
  for (const Token& t : matched) {
    if (t.kind.is_word()) return &t;
  }
  return nullptr;
}

const Token* last_word(TokenSlice matched) {
  for (auto it = matched.rbegin(); it != matched.rend(); ++it) {
    if (it->kind.is_word()) return &*it;
  }
  return nullptr;
}

bool reads_any(const Token* t, CharSlice source, std::span<const std::string_view> words) {
  return t != nullptr && t->kind.is_word() && chars_eq_any_str(span_content(t->span, source), words);
}

// Yields a token when exactly one in the slice reads as the word; none or two give null, so a
// match that holds the word twice is dropped rather than settled on the first.
const Token* only_token_reading(TokenSlice matched, CharSlice source, std::string_view word) {
  const Token* found = nullptr;
  for (const Token& t : matched) {
    if (!word_text_is(t, source, word)) continue;
    if (found != nullptr) return nullptr;
    found = &t;
  }
  return found;
}

// Takes the visible ASCII characters that are neither digits nor letters: the underscore counts,
// while the space (0x20) and the typographic apostrophe (U+2019) do not.
bool is_ascii_punctuation(Char c) {
  return c >= 0x21 && c <= 0x7E && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

}  // namespace

// Punctuation skips the word filters and is accepted in every mode. Other tokens need dictionary
// metadata and must pass the exclusions before the mode counts. Forms of "take" are exempt from
// the auxiliary, verb and noun tests, but not from the first exclusions.
bool is_head_candidate(const Token& token, CharSlice source, HeadCandidateMode mode) {
  const bool punctuation = token.kind.is_punctuation();
  const DictWordMetadata* m = token.kind.word_metadata();
  if (!punctuation) {
    if (m == nullptr) return false;
    if (is_possessive_noun(*m) || token.kind.pos_tag() == UPOS::ADV || is_possessive_determiner(*m)) return false;
    const bool some_part = m->noun || m->verb || m->adjective || m->determiner;
    if (!m->preposition && !m->conjunction && !some_part) return false;
  }
  const CharSlice text = span_content(token.span, source);
  static constexpr std::array<std::string_view, 5> kTake = {"take", "takes", "taking", "took", "taken"};
  const bool take = chars_eq_any_str(text, kTake);
  if (!take && !punctuation) {
    static const ModalVerbSet modals = modal_verb_set(false);
    static constexpr std::array<std::string_view, 9> kDo = {"do",    "does",    "did",   "don't", "dont",
                                                            "doesn't", "doesnt", "didn't", "didnt"};
    const bool auxiliary = token.kind.pos_tag() == UPOS::AUX || is_auxiliary_verb(*m);
    if (auxiliary || modals.contains_chars(text) || chars_eq_any_str(text, kDo)) return false;
  }
  const bool has_noun = m != nullptr && m->noun.has_value();
  // For a word in strict mode, an open head accepts whatever came this far; a closed one refuses
  // possible nouns other than forms of "take".
  if (mode.strict || punctuation) return mode.open || punctuation || !has_noun || take;
  // Outside strict mode the tag matters too: a token tagged VERB fails even with an open head,
  // unless it is a form of "take".
  const bool ok = token.kind.pos_tag() != UPOS::VERB || take;
  if (mode.open) return ok;
  return ok && (take || !has_noun);
}

namespace BeWorried {
bool context_allows(TokenSlice, TokenSlice after, CharSlice source) {
  static constexpr std::array<std::string_view, 2> kWords = {"free", "warts"};
  return reads_any(word_after_space(after), source, kWords);
}
}  // namespace BeWorried

namespace TakeALookTo {
// A verb lemma after the match is enough. Otherwise the next word must be "it" and the match must
// open with a form of "have": "had" passes there, "take" does not.
bool context_allows(TokenSlice matched, TokenSlice after, CharSlice source) {
  const Token* w = word_after_space(after);
  if (w == nullptr) return false;
  if (token_kind::is_verb_lemma(w->kind)) return true;
  static constexpr std::array<std::string_view, 4> kHave = {"have", "has", "had", "having"};
  return word_text_is(*w, source, "it") && reads_any(first_word(matched), source, kHave);
}
}  // namespace TakeALookTo

namespace ModalBeAdjective {
bool context_allows(TokenSlice matched, TokenSlice after, CharSlice source) {
  const Token* w = word_after_space(after);
  if (w == nullptr) return false;
  if (token_kind::is_noun(w->kind)) {
    // These three words fall through to the last test, which fails for them because it demands
    // "of".
    const std::string text = span_text(w->span, source);
    if (text != "at" && text != "by" && text != "if") return true;
  }
  const Token* last = last_word(matched);
  return last != nullptr && word_text_is(*last, source, "kind") && word_text_is(*w, source, "of");
}
}  // namespace ModalBeAdjective

namespace ThoughThought {
const Token* word_check(TokenSlice matched, CharSlice source) { return only_token_reading(matched, source, "though"); }
}  // namespace ThoughThought
namespace Cant {
const Token* word_check(TokenSlice matched, CharSlice source) { return only_token_reading(matched, source, "cant"); }
}  // namespace Cant
namespace FeelFell {
const Token* word_check(TokenSlice matched, CharSlice source) { return only_token_reading(matched, source, "fell"); }
}  // namespace FeelFell
namespace MixedBag {
const Token* word_check(TokenSlice matched, CharSlice source) { return only_token_reading(matched, source, "bad"); }
}  // namespace MixedBag

namespace ItsContractionGeneral {
// No value means that only white space, or nothing, is left from the position on; an empty string
// means that punctuation comes first. From " isn't" the result covers three letters, because the
// apostrophe ends the word.
std::optional<std::string> word_after(CharSlice source, std::size_t position) {
  std::size_t i = position;
  while (i < source.size() && unicode::is_whitespace(source[i])) ++i;
  if (i >= source.size()) return std::nullopt;
  std::string word;
  for (; i < source.size() && !unicode::is_whitespace(source[i]) && !is_ascii_punctuation(source[i]); ++i) {
    append_utf8(word, ascii_fold(source[i]));
  }
  return word;
}
}  // namespace ItsContractionGeneral

namespace AWhile {
void build_alternatives(std::vector<Alternative>& list, std::string_view replacement, std::string_view message,
                        ExprBox expr) {
  list.push_back(Alternative{std::string(replacement), std::string(message), std::move(expr)});
}
}  // namespace AWhile

namespace ForNoun {
ExprSequence then(WordStep word) {
  ExprSequence seq;
  seq.then(NominalPhrase()).then(std::move(word));
  return seq;
}
}  // namespace ForNoun

}  // namespace corvel::rule_support
