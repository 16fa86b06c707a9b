/*
 * Finds wrong, missing or surplus words, mostly prepositions, beside particular verbs, nouns and
 * pronouns. A rule builds its token pattern in its constructor; its match method then gets the
 * tokens of one match and returns one lint or nothing. Several patterns are wider than the
 * mistake, and the method turns correct uses such as `fascinated by` away. Tokens are often picked
 * by their position in the match, white space counted, so a pattern and the indices in its method
 * must be changed together.
 */
#include "corvel/core/linting/prepositions.h"

#include <array>
#include <utility>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/base/inline_chars.h"
#include "corvel/core/expr/combinators.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/rule_support/lookups.h"
#include "corvel/core/rule_support/rule_predicates.h"
#include "corvel/core/spell/metadata_predicates.h"

namespace corvel {

namespace {

Lint lint_over(Span span, LintKind kind, std::uint8_t priority, std::vector<Suggestion> suggestions,
               std::string message) {
  Lint lint;
  lint.span = span;
  lint.lint_kind = kind;
  lint.suggestions = std::move(suggestions);
  lint.message = std::move(message);
  lint.priority = priority;
  return lint;
}

Suggestion case_carried(std::string_view replacement, const Token& token, CharSlice source) {
  return Suggestion::replacement_matching_case_str(replacement, span_content(token.span, source));
}

// From the start of matched token i to the end of matched token j.
Span tokens_span(TokenSlice matched, std::size_t i, std::size_t j) {
  // Both ends are inclusive and neither index is checked, so callers test matched.size() first.
  // With the tokens `ask`, space, `to`, space, `us`, the pair 2, 3 covers `to` and the space after
  // it.
  return Span(matched[i].span.start, matched[j].span.end);
}

std::string text_of(const Token& token, CharSlice source) { return chars_to_string(span_content(token.span, source)); }

// Full Unicode lower case, for the words a message quotes.
std::string lowercase_text(const Token& token, CharSlice source) {
  return chars_to_string(InlineChars::from_chars_lowercase(span_content(token.span, source)).content());
}

bool text_is(const Token& token, CharSlice source, std::string_view word) {
  return chars_eq_str(span_content(token.span, source), word);
}

}  // namespace

// JealousOf ------------------------------------------------------------------

JealousOf::JealousOf() {
  // The tokens of a match begin `jealous`, space, `from`, space. The optional determiner comes
  // after `from`, so `from` stays at index 2 with or without it.
  expr_ = box(std::move(ExprSequence()
                            .then_word("jealous")
                            .then_spaces()
                            .then_word("from")
                            .then_spaces()
                            .then_maybe(box(std::move(ExprSequence().then_token(token_pred::determiner).then_spaces())))
                            .then_token(rule_support::JealousOf::object_of_of)));
}

std::optional<Lint> JealousOf::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.size() < 3) return std::nullopt;
  const Token& from = matched[2];
  return lint_over(from.span, LintKind::Usage, 127, {case_carried("of", from, source)},
                   "Use `of` after `jealous`.");
}

std::string JealousOf::description() const { return "Encourages the standard preposition after `jealous`."; }

// FascinatedBy ---------------------------------------------------------------

FascinatedBy::FascinatedBy() {
  // The pattern takes whatever preposition follows `fascinated`, right or wrong; lint_from_match
  // sorts them. The preposition is the last step, so matched.back() finds it however many tokens
  // the white space takes.
  expr_ = box(std::move(
      ExprSequence().then_word("fascinated").then_spaces().then_token(rule_support::InterestedIn::preposition_kind)));
}

std::optional<Lint> FascinatedBy::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.empty()) return std::nullopt;
  const Token& preposition = matched.back();
  if (text_is(preposition, source, "by") || text_is(preposition, source, "with")) return std::nullopt;
  return lint_over(preposition.span, LintKind::Usage, 127,
                   {case_carried("by", preposition, source), case_carried("with", preposition, source)},
                   "The correct prepositions to use with `fascinated` are `by` or `with`.");
}

std::string FascinatedBy::description() const {
  return "Ensures the correct prepositions are used with `fascinated` (e.g., `fascinated by` or `fascinated with`).";
}

// ObsessPreposition ----------------------------------------------------------

ObsessPreposition::ObsessPreposition() {
  expr_ = box(std::move(ExprSequence()
                            .then_any_word_of({"obsess", "obsessed", "obsesses", "obsessing"})
                            .then_spaces()
                            .then_token(rule_support::InterestedIn::preposition_kind)));
}

std::optional<Lint> ObsessPreposition::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.empty()) return std::nullopt;
  const Token& preposition = matched.back();
  const CharSlice replaced = span_content(preposition.span, source);
  const CharSlice verb = span_content(matched.front().span, source);
  // `obsessed` is the one form of the four that ends in `ed`, so the ending is enough to pick it
  // out. It takes `over` or `with`; `obsess`, `obsesses` and `obsessing` take `over` only.
  if (verb.size() >= 2 && chars_ends_with_str(verb, "ed")) {
    if (text_is(preposition, source, "over") || text_is(preposition, source, "with")) return std::nullopt;
    static constexpr std::array<std::string_view, 2> kBoth = {"over", "with"};
    return lint_over(preposition.span, LintKind::Usage, 127,
                     rule_support::ObsessPreposition::suggestions(kBoth, replaced),
                     "For `excessively preoccupied with` use `obsessed with`. For `paid close attention to details` "
                     "use `obsessed over`");
  }
  if (text_is(preposition, source, "over")) return std::nullopt;
  static constexpr std::array<std::string_view, 1> kOver = {"over"};
  return lint_over(preposition.span, LintKind::Usage, 127,
                   rule_support::ObsessPreposition::suggestions(kOver, replaced),
                   "Use 'over' instead of '" + chars_to_string(replaced) + "'.");
}

std::string ObsessPreposition::description() const { return "Ensures valid prepositions are used with `obsess`"; }

// ReasonForDoing -------------------------------------------------------------

ReasonForDoing::ReasonForDoing() {
  expr_ = box(std::move(ExprSequence()
                            .then_any_word_of({"reason", "reasons"})
                            .then_spaces()
                            .then_word("of")
                            .then_spaces()
                            .then_token(token_pred::progressive_verb)));
}

std::optional<Lint> ReasonForDoing::lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                                 const std::optional<MatchContext>& context) const {
  // One token for each of the five steps: reason, space, `of`, space, verb. A run of white space
  // made of two tokens, such as a space and a line break, makes the match longer and gives no
  // lint.
  if (matched.size() != 5) return std::nullopt;
  // "For reasons of saving space" is a set phrase; the test is on a small
  // "s" as written, so "for REASONS of" is still flagged.
  const CharSlice reason = span_content(matched[0].span, source);
  // The set phrase needs two tokens before the match, `for` and white space: in `for reasons of
  // saving` they are at size() - 2 and at the back. Singular `reason` ends in `n`, so `for reason
  // of saving` goes on to the lint.
  if (!reason.empty() && reason.back() == 's' && context && context->before.size() >= 2) {
    const TokenSlice before = context->before;
    if (before.back().kind.is_whitespace() && text_is(before[before.size() - 2], source, "for")) return std::nullopt;
  }
  const Token& of = matched[2];
  return lint_over(of.span, LintKind::Usage, 127, {case_carried("for", of, source)},
                   "Use 'for' instead of 'of' with 'reason' and progressive verbs.");
}

std::string ReasonForDoing::description() const {
  return "Corrects `reason of doing` to `reason for doing` etc.";
}

// MissingPreposition ---------------------------------------------------------

MissingPreposition::MissingPreposition() {
  std::vector<ExprBox> opening;
  // AnchorStart takes no token, so at the start of the slice the match opens with the noun itself;
  // in the other form the determiner and its white space come before the noun.
  opening.push_back(box(AnchorStart()));
  // Both openings are known from the token: the slice's first word, or a
  // determiner that is no quantifier (the record's own test).
  opening.push_back(box(std::move(ExprSequence().then(RecordStep(&is_non_quantifier_determiner)).then_spaces())));
  // Matches a noun, auxiliary, adjective and noun in a row, told by their part-of-speech tags. The
  // two optional steps at the end take up to two more tokens, normally white space and the next
  // word, so that lint_from_match can look at what follows.
  expr_ = box(std::move(ExprSequence()
                            .then(LongestOf(std::move(opening)))
                            .then(PosTagSet{UPOS::NOUN, UPOS::PRON, UPOS::PROPN})
                            .then_spaces()
                            .then(PosTagSet{UPOS::AUX})
                            .then_spaces()
                            .then(PosTagSet{UPOS::ADJ})
                            .then_spaces()
                            .then(PosTagSet{UPOS::NOUN, UPOS::PRON, UPOS::PROPN})
                            .then_maybe_anything()
                            .then_maybe_anything()));
}

std::optional<Lint> MissingPreposition::lint_from_match(TokenSlice matched, CharSlice) const {
  if (matched.size() < 4) return std::nullopt;
  const Token& last = matched.back();
  // When both trailing tokens were taken, the last is usually the word after the second noun; if
  // it is tagged as an adposition, the preposition is there and nothing is reported. If nothing
  // follows, the last token is the noun itself and the lint is given. A token without word
  // metadata does not count as a preposition.
  if (last.kind.word_metadata() != nullptr && last.kind.pos_tag() == UPOS::ADP) return std::nullopt;
  return lint_over(tokens_span(matched, 2, 3), LintKind::Miscellaneous, 31, {},
                   "You may be missing a preposition here.");
}

std::string MissingPreposition::description() const { return "Locates potentially missing prepositions."; }

// AskNoPreposition -----------------------------------------------------------

AskNoPreposition::AskNoPreposition() {
  // Only `to` with one of these pronouns right after it fits, so `ask to leave` is not matched.
  expr_ = box(std::move(
      ExprSequence()
          .then_any_word_of({"ask", "asks", "asked", "asking", "tell", "tells", "told", "telling"})
          .then_spaces()
          .then_word("to")
          .then_spaces()
          .then_any_word_of({"me", "you", "him", "her", "it", "us", "them", "one"})));
}

std::optional<Lint> AskNoPreposition::lint_from_match(TokenSlice matched, CharSlice source) const {
  // Indices 2 and 3 are `to` and the white space after it. Taking both out turns `tell to him`
  // into `tell him`; taking out `to` alone would leave two spaces.
  if (matched.size() <= 4) return std::nullopt;
  // An empty replacement, not a removal: the edit keeps the span's place.
  return lint_over(tokens_span(matched, 2, 3), LintKind::WordChoice, 63, {Suggestion::replace_with({})},
                   "The verb `to " + lowercase_text(matched[0], source) +
                       " someone` should not be preceded by the preposition `to`.");
}

std::string AskNoPreposition::description() const {
  return "Identifies sequences like `ask to us` or `tell to him` and recommends removing the superfluous "
         "\u201Cto\u201D.";
}

// AllowTo --------------------------------------------------------------------

AllowTo::AllowTo() {
  // The optional step admits an adverb, as in `allow to quickly run`. A word has to follow, and
  // any word will do, verb or not. With a subject, as in `allow them to run`, `to` does not come
  // right after the verb and the pattern fails.
  expr_ = box(std::move(ExprSequence()
                            .then_any_word_of({"allow", "allowing", "allows"})
                            .then_spaces()
                            .then_word("to")
                            .then_maybe(box(std::move(ExprSequence().then_spaces().then_adverb())))
                            .then_spaces()
                            .then_token(token_pred::any_word)));
}

std::optional<Lint> AllowTo::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.empty()) return std::nullopt;
  const std::string verb = text_of(matched[0], source);
  // The message offers two rewordings in place of an edit, as the tokens do not show who is
  // allowed. The first word is quoted as written, so `allows to` gives `allows someone to do` and
  // `allows doing`.
  return lint_over(tokens_span(matched, 0, matched.size() - 1), LintKind::Grammar, 127, {},
                   "For correct usage, either add a subject between `" + verb + "` and `to` (e.g., `" + verb +
                       " someone to do`) or use the present participle (e.g., `" + verb + " doing`).");
}

std::string AllowTo::description() const { return "Flags erroneous usage of `allow to` without a subject."; }

// BeAllowed ------------------------------------------------------------------

namespace {

// The number beside a pattern is the position of `allowed` in it, white space counted: `will` 0,
// space 1, `not` 2, space 3, `allowed` 4. Adding a step before `allowed` means changing that
// number too.
IndexedFirstOf be_allowed_expr() {
  std::vector<IndexedFirstOf::Pair> pairs;
  pairs.push_back({std::move(ExprSequence()
                                 .then_word("will")
                                 .then_spaces()
                                 .then_any_word_of({"not"})
                                 .then_spaces()
                                 .then_word("allowed")
                                 .then_spaces()
                                 .then_word("to")
                                 .then_spaces()
                                 .then_token(token_pred::verb)),
                   4});
  // `won't` is a single word token, so `allowed` stands at 2 here.
  pairs.push_back({std::move(ExprSequence()
                                 .then_word("won't")
                                 .then_spaces()
                                 .then_word("allowed")
                                 .then_spaces()
                                 .then_word("to")
                                 .then_spaces()
                                 .then_token(token_pred::verb)),
                   2});
  return IndexedFirstOf(std::move(pairs));
}

}  // namespace

BeAllowed::BeAllowed() : expr_(be_allowed_expr()) {}

std::optional<Lint> BeAllowed::lint_from_match(TokenSlice matched, CharSlice source) const {
  // The matched tokens do not say which of the two patterns fitted, and `allowed` sits at a
  // different place in each, so the expression is asked for the index. No index, or one past the
  // match, gives no lint.
  const std::optional<std::size_t> i = expr_.index_of_match(matched, source);
  if (!i || *i >= matched.size()) return std::nullopt;
  const Token& allowed = matched[*i];
  return lint_over(allowed.span, LintKind::Grammar, 31, {case_carried("be allowed", allowed, source)},
                   "Add `be` so this reads `be allowed`.");
}

std::string BeAllowed::description() const {
  return "Ensures the passive form uses `be allowed` after future negatives.";
}

// QuantifierNeedsOf ----------------------------------------------------------

QuantifierNeedsOf::QuantifierNeedsOf() {
  expr_ = box(std::move(ExprSequence()
                            .then_any_word_of({"a", "an"})
                            .then_spaces()
                            .then_any_word_of({"couple", "lot"})
                            .then_spaces()
                            .then_token(rule_support::QuantifierNeedsOf::plural_nominal)));
}

std::optional<Lint> QuantifierNeedsOf::lint_from_match(TokenSlice matched, CharSlice) const {
  if (matched.size() < 3) return std::nullopt;
  // The inserted text starts with a space and ends without one, because the white space after the
  // quantifier stays: `a couple days` becomes `a couple of days`.
  return lint_over(matched[2].span, LintKind::Miscellaneous, 32, {Suggestion::insert_after(chars_from_str(" of"))},
                   "Add `of` in this quantity phrase.");
}

std::string QuantifierNeedsOf::description() const {
  return "Detects missing `of` after the quantifier \u201Ca couple\u201D when it precedes a plural noun";
}

// FriendOfMe -----------------------------------------------------------------

FriendOfMe::FriendOfMe() {
  expr_ = box(std::move(ExprSequence()
                            .then_any_word_of({"friend", "friends", "enemy", "enemies"})
                            .then_spaces()
                            .then_word("of")
                            .then_spaces()
                            .then_token(token_pred::object_pronoun)));
}

std::optional<Lint> FriendOfMe::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.empty()) return std::nullopt;
  // The table is the filter as well as the mapping: an object pronoun it lacks, such as `her`,
  // falls through the loop and gives no lint. With `me` in it, `a friend of me` becomes `a friend
  // of mine`.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kPossessive = {
      {{"me", "mine"}, {"us", "ours"}, {"you", "yours"}, {"him", "his"}, {"them", "theirs"}}};
  const Token& pronoun = matched.back();
  const std::string written = text_of(pronoun, source);
  // Compared as written: "Me" and "THEM" are left alone.
  for (const auto& [object, possessive] : kPossessive) {
    if (written != object) continue;
    return lint_over(pronoun.span, LintKind::Grammar, 31, {case_carried(possessive, pronoun, source)},
                     "Use `" + std::string(possessive) + "` instead of `" + written + "`.");
  }
  return std::nullopt;
}

std::string FriendOfMe::description() const {
  return "Corrects wrong pronoun usage in constructions like `a friend of me`.";
}

}  // namespace corvel
