/*
 * Finds verb phrases in which one word is wrong or missing. Each rule's constructor builds an
 * expression over tokens; its match method then gets the matched tokens, rules out what the
 * expression can't, and returns at most one lint through a shared helper. Some rules also read the
 * tokens after the match. The match methods pick words by their place, such as first or last, so a
 * change to the order of steps in a constructor must be carried into the method that reads the
 * match.
 */
#include "corvel/core/linting/verb_phrases.h"

#include <array>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/predicate_steps.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/modal_verbs.h"
#include "corvel/core/rule_support/lookups.h"
#include "corvel/core/rule_support/rule_predicates.h"
#include "corvel/core/rule_support/token_checks.h"
#include "corvel/core/spell/metadata_predicates.h"

namespace corvel {

namespace {

// A missing context is an empty one: the rule then lints every match its
// other conditions allow.
TokenSlice after_of(const std::optional<MatchContext>& context) { return context ? context->after : TokenSlice{}; }

// Gives every lint of these rules the same priority and a single suggestion. A rule that needs
// another priority has to set it on the returned lint.
Lint lint_at(Span span, LintKind kind, Suggestion suggestion, std::string message) {
  Lint lint;
  lint.span = span;
  lint.lint_kind = kind;
  lint.suggestions.push_back(std::move(suggestion));
  lint.message = std::move(message);
  lint.priority = 127;
  return lint;
}

// The token supplies only the letter case; the caller must still pass the span to replace, which
// for these rules is the same token's.
Suggestion case_carried(std::string_view replacement, const Token& token, CharSlice source) {
  return Suggestion::replacement_matching_case_str(replacement, span_content(token.span, source));
}

ExprBox one_of(std::initializer_list<std::string_view> words) { return box(WordSet(words)); }

}  // namespace

// BeWorried ------------------------------------------------------------------

BeWorried::BeWorried() {
  // Spelled-out forms need a pronoun, white space and a verb, while the contractions below are
  // matched as single words. Both lead into the same "worry" step.
  ExprSequence pronoun_and_be =
      std::move(ExprSequence().then_subject_pronoun().then_spaces().then_any_word_of({"am", "are", "is", "was", "were"}));
  ExprSequence phrase = std::move(
      ExprSequence()
          .then(FirstOf(alternatives_pair(box(std::move(pronoun_and_be)),
                                          one_of({"i'm", "we're", "you're", "he's", "she's", "they're"}))))
          .then_spaces()
          .then_word("worry"));
  // The second condition is tested at the same starting point, so it looks at the pronoun: "it was
  // worry" is left alone, because "worry" can be a noun there.
  expr_ = box(AllMatch(alternatives_pair(box(std::move(phrase)), box(Not(box(WordStep("it")))))));
}

std::optional<Lint> BeWorried::lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                            const std::optional<MatchContext>& context) const {
  if (matched.empty()) return std::nullopt;
  const TokenSlice after = after_of(context);
  if (!after.empty() && token_pred::hyphen(after[0], source)) return std::nullopt;  // worry-free
  // The surrounding words have the last say, after the cheaper hyphen test.
  if (rule_support::BeWorried::context_allows(matched, after, source)) return std::nullopt;
  // The expression ends in "worry", so the last token is the one to change; the pronoun and the
  // form of "be" stay as they are.
  const Token& worry = matched.back();
  return lint_at(worry.span, LintKind::Usage, case_carried("worried", worry, source),
                 "Use 'worried' instead of 'worry'.");
}

std::string BeWorried::description() const {
  return "Detects incorrect use of 'be worry' instead of `be worried`.";
}

// DoMistake ------------------------------------------------------------------

DoMistake::DoMistake() {
  // Single words and longer phrases share one list, from which the sequence needs exactly one
  // entry between the verb and the noun.
  std::vector<ExprBox> quantity;
  quantity.push_back(one_of({"a", "an", "the", "that", "these", "this", "those", "another", "many", "several", "some",
                             "my", "our", "your", "his", "her", "its", "their"}));
  static constexpr std::array<std::string_view, 10> kPhrases = {
      "a lot of", "lots of", "that kind of", "these kinds of", "this kind of", "those kinds of", "so many",
      "too many", "tons of", "tonnes of"};
  FixedPhrase::list_of_texts(kPhrases, quantity);
  // The longest entry has to win. In "do that kind of mistake" the entry "that" also matches, but
  // taking it would leave "kind" where "mistake" is expected and the match would fail.
  expr_ = box(std::move(ExprSequence()
                            .then_any_word_of({"do", "did", "does", "doing", "done"})
                            .then_spaces()
                            .then(LongestOf(std::move(quantity)))
                            .then_spaces()
                            .then_any_word_of({"mistake", "mistakes"})));
}

std::optional<Lint> DoMistake::lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                            const std::optional<MatchContext>& context) const {
  if (matched.empty()) return std::nullopt;
  // "Did these mistakes matter": a verb after the phrase makes "do" the
  // auxiliary of a question, unless it is an -ing form.
  const TokenSlice after = after_of(context);
  // Only a word directly after white space counts. With punctuation or the end of the tokens after
  // "mistakes" this test is skipped and the phrase is linted.
  if (after.size() >= 2 && after[0].kind.is_whitespace()) {
    const DictWordMetadata* next = after[1].kind.word_metadata();
    if (next != nullptr && next->verb) {
      const auto& form = next->verb->verb_form;
      // A verb with no recorded form is treated like any form other than -ing and suppresses the
      // lint.
      if (!form || !form->contains(verb_form::PROGRESSIVE)) return std::nullopt;
    }
  }
  // Pairs each form the expression accepts with the form of "make" in the same tense. "did" and
  // "done" both become "made". A verb added to the expression needs a row here too, or its matches
  // give no lint.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kMake = {
      {{"do", "make"}, {"did", "made"}, {"done", "made"}, {"does", "makes"}, {"doing", "making"}}};
  const Token& verb = matched.front();
  const CharSlice text = span_content(verb.span, source);
  for (const auto& [form, make] : kMake) {
    if (chars_eq_str(text, form)) {
      return lint_at(verb.span, LintKind::Usage, case_carried(make, verb, source),
                     "In English we `make` mistakes, not `do` them");
    }
  }
  return std::nullopt;
}

std::string DoMistake::description() const { return "Corrects `do a mistake` to `make a mistake`."; }

// EverEvery ------------------------------------------------------------------

EverEvery::EverEvery() {
  // Negatives are listed with and without the apostrophe, so "didnt you every" is found as well as
  // "didn't you every". Modal verbs come from their own set, joined to these below.
  WordSet auxiliaries{"are",  "aren't", "arent",  "did",   "didn't", "didnt", "do",     "does",  "doesn't",
                      "doesnt", "dont", "don't",  "had",   "hadn't", "hadnt", "has",    "hasn't", "hasnt",
                      "have", "haven't", "havent", "is",   "isn't",  "isnt",  "was",    "wasn't", "wasnt",
                      "were", "weren't", "werent"};
  ExprSequence phrase =
      std::move(ExprSequence()
                    .then(FirstOf(alternatives_pair(box(std::move(auxiliaries)), box(modal_verb_set(true)))))
                    .then_spaces()
                    .then_subject_pronoun()
                    .then_spaces()
                    .then_word("every"));
  // "Is it every day": "every" is right after "it".
  ExprSequence it_third = std::move(ExprSequence().then_anything().then_anything().then_word("it"));
  // The excluded shape counts tokens: auxiliary, white space, then "it" as the third. It is tested
  // from the same start as the phrase, so other pronouns pass: "did you every" still matches.
  expr_ = box(AllMatch(alternatives_pair(box(std::move(phrase)), box(Not(box(std::move(it_third)))))));
}

std::optional<Lint> EverEvery::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.empty()) return std::nullopt;
  const Token& every = matched.back();
  const CharSlice text = span_content(every.span, source);
  // Without this, size minus one would wrap around for an empty token.
  if (text.empty()) return std::nullopt;
  // The replacement is the matched word without its last letter, cased after the word itself:
  // "every" gives "ever" and "EVERY" gives "EVER".
  return lint_at(every.span, LintKind::Typo,
                 Suggestion::replacement_matching_case(text.first(text.size() - 1), text),
                 "Is this `every` a typo that should be `ever`?");
}

std::string EverEvery::description() const { return "Tries to correct typos of `every` instead of `ever`."; }

// IfWouldve ------------------------------------------------------------------

IfWouldve::IfWouldve() {
  // Covers the forms written as two words, including "of" misheard for "have". The contractions
  // are single words and are added as the other alternative below.
  ExprSequence would_have =
      std::move(ExprSequence().then_any_word_of({"would", "had"}).then_spaces().then_any_word_of({"have", "of"}));
  // The nominal phrase may span several tokens, so the place of the modal group can't be counted
  // from the front of the match; the match method searches from the back instead.
  expr_ = box(std::move(
      ExprSequence()
          .then_word("if")
          .then_spaces()
          .then(NominalPhrase())
          .then_spaces()
          .then(FirstOf(alternatives_pair(box(std::move(would_have)),
                                          one_of({"would've", "wouldve", "had've", "hadve"}))))
          .then_spaces()
          .then_token(rule_support::IfWouldve::past_participle)));
}

std::optional<Lint> IfWouldve::lint_from_match(TokenSlice matched, CharSlice source) const {
  // Keeps the unsigned subtraction below from wrapping; the smallest size let through starts the
  // search at index 2.
  if (matched.size() < 5) return std::nullopt;
  // The group sits just before the participle and its white space; a
  // longer run of white space moves it back, two tokens at a time.
  for (std::size_t i = matched.size() - 3;; i -= 2) {
    if (const std::optional<TokenSpan> group = rule_support::IfWouldve::modal_tokens(matched, source, i)) {
      const Span span(matched[group->start].span.start, matched[group->end - 1].span.end);
      return lint_at(span, LintKind::Nonstandard,
                     Suggestion::replacement_matching_case_str("had", span_content(span, source)),
                     "If this is counterfactual or hypothetical, use `had` after `if` rather than `would have` or "
                     "`had have`.");
    }
    // Tested before the step down by two, so the index never falls below 2 and can't wrap.
    if (i < 4) return std::nullopt;
  }
}

std::string IfWouldve::description() const {
  return "Corrects `if I would've done` etc. to `if I had done` etc.";
}

// TakeALookTo ----------------------------------------------------------------

TakeALookTo::TakeALookTo() {
  // The words must follow each other with only white space between, so "take a quick look to" is
  // not matched.
  expr_ = box(std::move(ExprSequence()
                            .then(FirstOf(alternatives_pair(one_of({"take", "took", "taken", "takes", "taking"}),
                                                            one_of({"have", "had", "has", "having"}))))
                            .then_spaces()
                            .then_word("a")
                            .then_spaces()
                            .then_word("look")
                            .then_spaces()
                            .then_word("to")));
}

std::optional<Lint> TakeALookTo::lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                              const std::optional<MatchContext>& context) const {
  if (rule_support::TakeALookTo::context_allows(matched, after_of(context), source)) return std::nullopt;
  if (matched.empty()) return std::nullopt;
  // Only the closing "to" is replaced, whichever verb opened the phrase.
  const Token& to = matched.back();
  return lint_at(to.span, LintKind::Usage, case_carried("at", to, source), "This phrase uses `to` rather than `at`");
}

std::string TakeALookTo::description() const {
  return "Corrects `take a look to`/`have a look to` to correctly use `at`.";
}

// ThoughThought --------------------------------------------------------------

ThoughThought::ThoughThought() {
  std::vector<ExprBox> next;
  next.push_back(box(TokenStep(token_pred::subject_pronoun)));
  next.push_back(box(WordStep("that")));
  expr_ = box(std::move(ExprSequence()
                            .then_token(rule_support::ThoughThought::subject_only_pronoun)
                            .then_spaces()
                            .then_word("though")
                            .then_spaces()
                            .then(FirstOf(std::move(next)))));
}

std::optional<Lint> ThoughThought::lint_from_match(TokenSlice matched, CharSlice source) const {
  // A null result means that the check found no word to correct, and the match is dropped.
  const Token* though = rule_support::ThoughThought::word_check(matched, source);
  if (though == nullptr) return std::nullopt;
  return lint_at(though->span, LintKind::Typo, case_carried("thought", *though, source),
                 "Is this a typo for `thought`?");
}

std::string ThoughThought::description() const { return "Corrects `though` when it's a typo for `thought`."; }

// ModalBeAdjective -----------------------------------------------------------

ModalBeAdjective::ModalBeAdjective() {
  // An adjective that is no base-form verb, adverb, preposition,
  // determiner or pronoun: after a modal, any of those reads as a verb
  // phrase of its own ("can open", "will soon").
  AdjectiveUnlessStep adjective({token_pred::lemma_like_verb, token_pred::adverb, token_pred::preposition,
                                    token_pred::determiner, token_pred::pronoun},
                                   {"backup", "likely"});
  // Modal and adjective must be neighbours apart from white space; "should be careful" has "be" in
  // between and so doesn't match.
  expr_ = box(std::move(ExprSequence().then(modal_verb_set(false)).then_spaces().then(std::move(adjective))));
}

std::optional<Lint> ModalBeAdjective::lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                                   const std::optional<MatchContext>& context) const {
  if (matched.empty()) return std::nullopt;
  if (rule_support::ModalBeAdjective::context_allows(matched, after_of(context), source)) return std::nullopt;
  // The lint marks the modal alone, and the text goes in right after it, before the existing white
  // space. That is why it starts with a space and doesn't end in one: "should careful" becomes
  // "should be careful".
  return lint_at(matched.front().span, LintKind::Miscellaneous, Suggestion::insert_after(CharVec{' ', 'b', 'e'}),
                 "You may be missing the word `be` between this modal verb and adjective.");
}

std::string ModalBeAdjective::description() const {
  return "Looks for `be` missing between a modal verb and adjective.";
}

}  // namespace corvel
