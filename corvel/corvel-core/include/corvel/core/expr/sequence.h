#pragma once
// Sequences of expressions, built step by step: each builder appends one
// expression and hands the sequence back, so a rule's pattern reads as
// one chain.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corvel/core/expr/combinators.h"
#include "corvel/core/expr/step.h"
#include "corvel/core/expr/word_set.h"

namespace corvel {

class ExprSequence : public Expr {
public:
  ExprSequence() = default;
  ExprSequence(ExprSequence&&) = default;
  ExprSequence& operator=(ExprSequence&&) = default;

  /// Every step in order, each from where the previous one ended; the
  /// result spans the cursor and every non-empty step match.
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  /// The first step's, joined by the next step's for as long as the steps
  /// before may match nothing (they leave the next one at the cursor).
  StartSet start_set() const override;
  /// The needs of a step whose needs are known: every step must match.
  StartSet needs_set() const override;
  std::size_t len() const { return steps_.size(); }

  ExprSequence&& then(ExprBox expr);
  template <typename T>
    requires std::derived_from<std::decay_t<T>, Expr>
  ExprSequence&& then(T&& expr) {
    return then(box(std::forward<T>(expr)));
  }
  ExprSequence&& push(ExprBox step) { return then(std::move(step)); }
  ExprSequence&& then_maybe(ExprBox expr);
  /// A `WordStep` of the word, ASCII case folded.
  ExprSequence&& then_word(std::string_view word);
  /// A `WordSet` of the words.
  ExprSequence&& then_any_word_of(std::initializer_list<std::string_view> words);
  /// The fixed phrase of the text, as a nested sequence.
  ExprSequence&& then_phrase(std::string_view phrase);
  ExprSequence&& then_spaces();
  /// The given sequence once or more, the repetitions separated by white
  /// space; both places share one copy.
  ExprSequence&& then_spaced_list(ExprSequence sequence);
  /// Moves every step of the other sequence over, in order.
  ExprSequence&& extend(ExprSequence other);

  ExprSequence&& then_token(TokenPredicate predicate) { return then(TokenStep(predicate)); }
  ExprSequence&& then_anything() { return then(AnyToken()); }
  ExprSequence&& then_whitespace_or_hyphen();
  ExprSequence&& then_indefinite_article();
  ExprSequence&& then_adverb() { return then_token(token_pred::adverb); }
  ExprSequence&& then_hyphen() { return then_token(token_pred::hyphen); }
  ExprSequence&& then_verb_lemma() { return then_token(token_pred::lemma_like_verb); }
  ExprSequence&& then_subject_pronoun() { return then_token(token_pred::subject_pronoun); }
  ExprSequence&& then_positive_adjective() { return then_token(token_pred::positive_adjective); }
  ExprSequence&& then_third_person_singular_verb() { return then_token(token_pred::third_person_singular_verb); }
  ExprSequence&& then_noun() { return then_token(token_pred::noun); }
  ExprSequence&& then_bare_word() { return then_token(token_pred::bare_word); }
  ExprSequence&& then_maybe_anything();
  ExprSequence&& then_maybe_spaces();
  ExprSequence&& then_maybe_comma();
  ExprSequence&& then_maybe_hyphen();

  /// Boxes the sequence as one expression and appends it to a rule's list
  /// beside its companion (a message, a replacement, a value).
  template <typename Companion>
  static void push_sequence(std::vector<std::pair<ExprBox, Companion>>& list, ExprSequence sequence,
                            Companion companion) {
    list.emplace_back(std::make_unique<ExprSequence>(std::move(sequence)), std::move(companion));
  }

  static ExprSequence of_word(std::string_view word);
  static ExprSequence of_word_set(std::initializer_list<std::string_view> words);
  static ExprSequence of_first(std::vector<ExprBox> alternatives);
  static ExprSequence of_longest(std::vector<ExprBox> alternatives);
  static ExprSequence of_anything();
  /// A word set followed by one word.
  static ExprSequence then(WordSet set, WordStep word);
  /// A word set followed by a nested sequence.
  static ExprSequence then(WordSet set, ExprSequence sequence);

private:
  std::vector<ExprBox> steps_;
  // Bit i set: step i (of the first 64) is a leaf, an `ExprStep`, whose
  // `step` `run` calls straight instead of through the step's own `run`.
  // One word, not a list: a group holds thousands of short sequences.
  std::uint64_t leaves_ = 0;
};

/// A phrase matched token by token: words in any ASCII case, punctuation
/// exactly, any number where the phrase has one, and any run of white
/// space where it has white space.
class FixedPhrase {
public:
  /// Builds the phrase from text (lexed and refined, no dictionary).
  static ExprSequence of_text(std::string_view phrase);
  /// Builds the phrase from a document's tokens. A token that is no word,
  /// punctuation, number, space or paragraph break is a broken invariant of
  /// the built-in phrase ("Fell out of expected document formats.").
  static ExprSequence of_document(const class Document& document);
  /// Appends, for each text in order, its phrase (`of_text`) boxed.
  static void list_of_texts(std::span<const std::string_view> texts, std::vector<ExprBox>& out);
};

/// The boxed phrase of each text, in order; the texts are released.
std::vector<ExprBox> phrase_list_new(std::vector<std::string> texts);

}  // namespace corvel
