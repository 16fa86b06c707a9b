/*
 * Finds mix-ups of "full fledged" and "flesh out" and suggests the idiom that fits. The expression
 * takes a listed form of fledge, flesh or pledge, with an optional "full" or "fully" before it and
 * an optional "out" after it, so correct phrases match too. lint_from_match then reduces a match
 * to four facts: whether "full" and "out" are there, the verb's family and its form. From these
 * decide picks an Outcome, which settles the span, the suggestions and the message.
 */
#include "corvel/core/linting/flesh_out_vs_full_fledged.h"

#include <array>
#include <string_view>
#include <utility>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/span/span.h"

namespace corvel {

namespace {

enum class Family : std::uint8_t { Fledge, Flesh, Pledge };

// The form of the verb by its last char, compared exactly: a capital "S"
// is no third person (*FLEDGES* reads as the lemma).
enum Form : std::uint8_t { kLemma = 0, kPast = 1, kThird = 2, kProgressive = 3 };
// Indexed by Form, so the order must follow the enumerators' values: "fledging" is kProgressive,
// 3, and maps to "fleshing".
constexpr std::array<std::string_view, 4> kFleshForms = {"flesh", "fleshed", "fleshes", "fleshing"};

Form form_of(CharSlice verb) {
  switch (verb.empty() ? Char(0) : verb.back()) {
    case 's': return kThird;
    case 'g': return kProgressive;
    case 'd': return kPast;
    default: return kLemma;
  }
}

// Pledge is the fallback. That holds because the expression admits no verb outside the three
// families.
Family family_of(CharSlice verb) {
  if (chars_starts_with_str(verb, "fledg")) return Family::Fledge;
  if (chars_starts_with_str(verb, "flesh")) return Family::Flesh;
  return Family::Pledge;
}

ExprBox separator() {
  std::vector<ExprBox> either;
  either.push_back(box(WhitespaceStep()));
  either.push_back(box(TokenStep(token_pred::hyphen)));
  return box(FirstOf(std::move(either)));
}

enum class Outcome : std::uint8_t { None, Fledged, Crossed, Flesh };

Outcome decide(bool full, bool out, Family family, Form form) {
  // Without "full", only a wrong verb before "out" counts: "pledged out" gives Flesh, while
  // "fleshed out" gives None.
  if (!full) return out && family != Family::Flesh ? Outcome::Flesh : Outcome::None;
  switch (family) {
    case Family::Fledge:
      // "full fledge" lacks its ending and gives Fledged; "full fledged" passes both tests and
      // ends as None.
      if (form == kLemma && !out) return Outcome::Fledged;
      if (form == kPast && out) return Outcome::Crossed;
      return Outcome::None;
    case Family::Flesh: return form == kPast && !out ? Outcome::Crossed : Outcome::None;
    case Family::Pledge:
      if (out) return form == kPast ? Outcome::Crossed : Outcome::None;
      // The past form is wrong here too, unlike in the Fledge family: "full pledged" has the right
      // ending on the wrong verb.
      return form == kLemma || form == kPast ? Outcome::Fledged : Outcome::None;
  }
  return Outcome::None;
}

}  // namespace

FleshOutVsFullFledged::FleshOutVsFullFledged() {
  WordSet verbs;
  for (std::string_view w : {"fledge", "fledged", "fledges", "fledging", "flesh", "fleshed", "fleshes", "fleshing",
                             "pledge", "pledged", "pledges", "pledging"})
    verbs.add(w);
  ExprSequence full;
  std::move(full).then_any_word_of({"full", "fully"}).then(separator());
  ExprSequence out;
  std::move(out).then(separator()).then_word("out");
  expr_ = box(ExprSequence()
                  .then(Optional(box(std::move(full))))
                  .then(std::move(verbs))
                  .then(Optional(box(std::move(out)))));
}

std::optional<Lint> FleshOutVsFullFledged::lint_from_match_with_context(
    TokenSlice matched, CharSlice source, const std::optional<MatchContext>& context) const {
  if (matched.empty()) return std::nullopt;
  const auto text = [&](const Token& t) { return span_content(t.span, source); };
  const bool full = chars_eq_str(text(matched.front()), "full") || chars_eq_str(text(matched.front()), "fully");
  const std::vector<const Token*> words = collect_word_tokens(matched);
  // Guards the index below: with "full" in front, the verb is the second word.
  if (words.size() < (full ? 2u : 1u)) return std::nullopt;
  const Token& verb = *words[full ? 1 : 0];
  bool out = words.size() > (full ? 2u : 1u) && chars_eq_str(text(matched.back()), "out");
  // The idiom's tokens: an "out" that opens a hyphenated compound
  // (*out-of-band*) and its separator are no part of it.
  std::size_t n = matched.size();
  if (out && context && !context->after.empty() && context->after.front().kind.is_punct(PunctKind::Hyphen)) {
    out = false;
    // The verb is a token inside matched, so its offset plus one keeps everything up to and
    // including it. "fully fleshed out-of-band" is thus judged as "fully fleshed".
    n = static_cast<std::size_t>(&verb - matched.data()) + 1;
  }
  // A verb with neither neighbour left is ordinary use, such as "pledge" alone or "fledge" before
  // "out-of-band".
  if (n < 2) return std::nullopt;
  const TokenSlice kept = matched.first(n);
  bool all_hyphens = true;
  bool all_spaces = true;
  for (const Token& t : kept) {
    if (t.kind.is_word()) continue;
    if (!t.kind.is_punct(PunctKind::Hyphen)) all_hyphens = false;
    if (!t.kind.is_whitespace()) all_spaces = false;
  }
  // Mixed separators, as in "full-fledged out", are not read as one idiom. At least one separator
  // is in kept by now, so both flags cannot be true.
  if (!all_hyphens && !all_spaces) return std::nullopt;
  const Char separator_char = all_hyphens ? Char('-') : Char(' ');

  const CharSlice verb_text = text(verb);
  const Form form = form_of(verb_text);
  const Outcome outcome = decide(full, out, family_of(verb_text), form);
  Lint lint;
  lint.lint_kind = LintKind::Usage;
  lint.priority = 127;
  switch (outcome) {
    case Outcome::None: return std::nullopt;
    case Outcome::Fledged: {
      lint.span = Span(kept.front().span.start, kept.back().span.end);
      // Fledged arises only without "out", so kept ends at the verb. The lead is what stands
      // before it, separator included: "full-pledge" keeps "full-" and becomes "full-fledged".
      const CharSlice lead = span_content(Span(kept.front().span.start, verb.span.start), source);
      CharVec suggestion(lead.begin(), lead.end());
      for (char c : std::string_view("fledged")) suggestion.push_back(Char(c));
      lint.suggestions.push_back(Suggestion::replacement_matching_case(suggestion, lead));
      lint.message = "This idiom uses the word `fledged`.";
      return lint;
    }
    case Outcome::Crossed: {
      // "full" stays outside the span, since both suggestions can follow it: "fully fleshed" may
      // become "fully fledged" or "fully fleshed out".
      lint.span = Span(verb.span.start, kept.back().span.end);
      lint.suggestions.push_back(Suggestion::replacement_matching_case_str("fledged", verb_text));
      std::string crossed = "fleshed";
      append_utf8(crossed, separator_char);
      crossed += "out";
      lint.suggestions.push_back(Suggestion::replacement_matching_case_str(crossed, verb_text));
      lint.message = "Perhaps you're confusing `fully fledged` and `fleshed out`?";
      return lint;
    }
    case Outcome::Flesh:
      // Only the verb is replaced and "out" stays, so the form must carry over: "pledges out"
      // becomes "fleshes out".
      lint.span = verb.span;
      lint.suggestions.push_back(Suggestion::replacement_matching_case_str(kFleshForms[form], verb_text));
      lint.message = "This idiom uses the word `flesh`.";
      return lint;
  }
  return std::nullopt;
}

std::string FleshOutVsFullFledged::description() const {
  return "Corrects mixing up `flesh out` and `full fledged`.";
}

}  // namespace corvel
