/*
 * Finds verbs and adjectives that call for an infinitive but have the next verb right after them,
 * and offers to insert `to`. The expression proposes candidates from two word lists;
 * `lint_from_match` then puts the trigger, the text before it and the word after it through a
 * chain of vetoes, and builds a finding only when none applies. Several vetoes read part-of-speech
 * tags, so results depend on the tagging as well as on spelling.
 */
#include "corvel/core/linting/missing_to.h"

#include <algorithm>
#include <array>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/base/inline_chars.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/rule_support/lookups.h"
#include "corvel/core/rule_support/rule_predicates.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel {

namespace {

using Words = std::initializer_list<std::string_view>;

bool one_of(std::string_view word, Words words) { return std::find(words.begin(), words.end(), word) != words.end(); }

// The size test must come first: for a word shorter than the ending, the subtraction would wrap
// around and `substr` would throw.
bool ends_with(std::string_view word, std::string_view end) {
  return word.size() >= end.size() && word.substr(word.size() - end.size()) == end;
}

// The word lists are lowercase and compared exactly, so a matched word has to pass through here
// first; `Need` is then found as `need`.
std::string lowercase_text(const Token& token, CharSlice source) {
  return chars_to_string(InlineChars::from_chars_lowercase(span_content(token.span, source)).content());
}

// A token without word metadata or without a tag gives false, so a veto built on this test does
// not stop it.
bool tagged(const Token& token, std::initializer_list<UPOS> tags) {
  if (token.kind.word_metadata() == nullptr) return false;
  const std::optional<UPOS> tag = token.kind.pos_tag();
  return tag && std::find(tags.begin(), tags.end(), *tag) != tags.end();
}

// The last char before `position` that is not white space.
std::optional<Char> visible_char_before(CharSlice source, std::size_t position) {
  // `i` is one past the char being tested, which lets the unsigned count stop at 0 without
  // wrapping. The `min` keeps a position beyond the text from reading outside it.
  for (std::size_t i = std::min(position, source.size()); i > 0; --i) {
    if (!unicode::is_whitespace(source[i - 1])) return source[i - 1];
  }
  return std::nullopt;
}

// The two branches differ in their test of the second word: `tagged_verb` after the short list, a
// verb lemma after the long one. The 0 in each pair is the trigger's place in its sequence, which
// `lint_from_match` gets back through `index_of_match`.
IndexedFirstOf missing_to_expr() {
  std::vector<IndexedFirstOf::Pair> pairs;
  pairs.push_back({std::move(ExprSequence()
                                 .then_any_word_of({"eager", "fail", "failed", "failing", "fails", "incline",
                                                    "inclined", "inclines", "inclining", "manage", "managed",
                                                    "manages", "managing", "ready"})
                                 .then_spaces()
                                 .then_token(rule_support::MissingTo::tagged_verb)),
                   0});
  pairs.push_back(
      {std::move(
           ExprSequence()
               .then_any_word_of(
                   {"aim",        "aimed",       "aiming",       "aims",        "agree",     "agreed",     "agreeing",
                    "agrees",     "arrange",     "arranged",     "arranges",    "arranging", "aspire",     "aspired",
                    "aspires",    "aspiring",    "attempt",      "attempted",   "attempting", "attempts",  "decide",
                    "decided",    "decides",     "deciding",     "endeavor",    "endeavored", "endeavoring",
                    "endeavors",  "endeavour",   "endeavoured",  "endeavouring", "endeavours", "eager",    "expect",
                    "expected",   "expecting",   "expects",      "forget",      "forgot",    "forgotten",  "forgetting",
                    "forgets",    "hope",        "hoped",        "hopes",       "hoping",    "intend",     "intended",
                    "intending",  "intends",     "learn",        "learned",     "learning",  "learns",     "learnt",
                    "long",       "longed",      "longing",      "longs",       "mean",      "means",      "meant",
                    "need",       "needed",      "needing",      "needs",       "neglect",   "neglected",  "neglecting",
                    "neglects",   "prepare",     "prepared",     "prepares",    "preparing", "refuse",     "refused",
                    "refuses",    "refusing",    "resolve",      "resolved",    "resolves",  "resolving",  "struggle",
                    "struggled",  "struggles",   "struggling",   "try",         "tried",     "trying",     "tries",
                    "want",       "wanted",      "wanting",      "wants"})
               .then_spaces()
               .then_verb_lemma()),
       0});
  return IndexedFirstOf(std::move(pairs));
}

}  // namespace

MissingTo::MissingTo() : expr_(missing_to_expr()) {}

// The order of the vetoes matters: those on the trigger and the text before it come first, and
// those that read `next` must stay below its null check.
std::optional<Lint> MissingTo::lint_from_match(TokenSlice matched, CharSlice source) const {
  namespace support = rule_support::MissingTo;
  const std::optional<std::size_t> k = expr_.index_of_match(matched, source);
  // The bound check guards the access to `matched[*k]` just below.
  if (!k || *k >= matched.size()) return std::nullopt;
  const Token& trigger = matched[*k];
  const std::string w = lowercase_text(trigger, source);

  // "eager", "ready" and "inclined" take any tag; the verbs must be used as
  // verbs ("a need", "the hope" are nouns).
  if (!one_of(w, {"eager", "ready", "inclined"}) && !rule_support::MissingTo::tagged_verb(trigger, source))
    return std::nullopt;

  const std::optional<support::PreviousWord> previous = support::previous_word(source, trigger.span.start);
  const std::string prev = previous ? previous->word : std::string();
  // After a determiner or a degree word the trigger is not a verb that lacks its `to`: `the need`,
  // `so eager`.
  if (previous && one_of(prev, {"a", "an", "so", "the", "too", "this", "that", "very", "these", "those", "quite",
                                "rather"}))
    return std::nullopt;
  // "Of forgotten", "newly prepared": a participle, not a finite verb.
  if (previous && (ends_with(w, "d") || (w.size() >= 2 && ends_with(w, "en"))) &&
      (prev == "of" || (prev.size() >= 2 && ends_with(prev, "ly"))))
    return std::nullopt;
  if (previous && w.starts_with("hope") && prev == "of") return std::nullopt;
  // In the set phrase `must needs`, `needs` is an adverb.
  if (previous && w == "needs" && prev == "must") return std::nullopt;

  const std::optional<Char> before = visible_char_before(source, trigger.span.start);
  // An imperative opening a sentence: "Prepare dinner."
  if (w == "prepare" && (!before || *before == '.' || *before == '!' || *before == '?')) return std::nullopt;

  // The first token after the trigger that is not white space; it stays null if the match holds
  // nothing else.
  const Token* next = nullptr;
  for (std::size_t i = *k + 1; i < matched.size(); ++i) {
    if (!matched[i].kind.is_whitespace()) {
      next = &matched[i];
      break;
    }
  }
  if (next == nullptr) return std::nullopt;
  const std::string v = lowercase_text(*next, source);
  // `Try and` is an accepted idiom in place of `try to`.
  if (w.starts_with("try") && v == "and") return std::nullopt;
  // An infinitive takes the bare verb, while `need fixing` is complete as it stands.
  if (ends_with(v, "ing")) return std::nullopt;

  const OptFlag in_phrase = next->kind.np_member();
  // The next word may belong to a noun phrase instead of being the missing infinitive. That alone
  // is not enough to drop the match: a determiner before the trigger, or `to` as the previous
  // word, is required too. An unset `in_phrase` skips this veto.
  if (next->kind.word_metadata() != nullptr && next->kind.pos_tag() != UPOS::VERB && in_phrase && *in_phrase) {
    if (support::determiner_before(source, trigger.span.start) || (previous && prev == "to")) return std::nullopt;
  }
  // Words with these tags continue the sentence in another way, as in `ready for` or `agreed
  // that`.
  if (tagged(*next, {UPOS::ADJ, UPOS::ADP, UPOS::ADV, UPOS::CCONJ, UPOS::SCONJ})) return std::nullopt;

  // These verbs take a plain object: in `learn chess` the noun completes the phrase.
  if (one_of(w, {"mean", "means", "meant", "learn", "learns", "learnt", "learned", "learning"}) &&
      tagged(*next, {UPOS::NOUN, UPOS::PROPN}))
    return std::nullopt;
  // `AUX` is listed as well because `hope` can be the subject of what follows, as in `hope is
  // fading`.
  if (one_of(w, {"hope", "hoped", "hopes", "hoping"}) && tagged(*next, {UPOS::NOUN, UPOS::PROPN, UPOS::AUX}))
    return std::nullopt;
  // Apart from nouns, this passes over the first half of a hyphenated compound, such as `hands` in
  // `need hands-on work`, and `need help` whatever the tag of `help`.
  if (one_of(w, {"need", "needs", "needed", "needing"}) &&
      (tagged(*next, {UPOS::NOUN, UPOS::PROPN}) || support::next_visible_char(source, next->span.end) == Char('-') ||
       v == "help"))
    return std::nullopt;

  // A name right after the end of a quotation.
  static constexpr std::array<Char, 7> kQuoteEnds = {0x21, 0x22, 0x27, 0x2C, 0x3F, 0x2019, 0x201D};
  // `before` is the char ahead of the trigger, not of the name. In `“Yes,” agreed Hamlet` it is
  // the closing quote, and the name is the speaker.
  if (tagged(*next, {UPOS::PROPN}) && before &&
      std::find(kQuoteEnds.begin(), kQuoteEnds.end(), *before) != kQuoteEnds.end())
    return std::nullopt;

  Lint lint;
  // Only the trigger is marked, and the inserted text brings its own leading space: `need talk`
  // becomes `need to talk`, with the existing space kept before `talk`.
  lint.span = trigger.span;
  lint.lint_kind = LintKind::WordChoice;
  lint.suggestions.push_back(Suggestion::insert_after(chars_from_str(" to")));
  lint.message = "Insert `to` to complete the infinitive (e.g., `need to talk`).";
  lint.priority = 62;
  return lint;
}

std::string MissingTo::description() const {
  return "Flags verbs and adjectives like `need`, `want`, or `ready` that are missing `to` before an infinitive.";
}

}  // namespace corvel
