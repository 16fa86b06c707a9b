/*
 * Corrects the idiom "vicious circle" and its relatives for three variants, which prefer "circle",
 * prefer "cycle" or take either. One function builds the expression for a variant, and the other
 * turns its match into a lint. Both must agree on what a variant accepts: the expression keeps
 * accepted wording out, and the lint function decides which word or words to replace.
 */
#include "corvel/core/linting/vicious_loop.h"

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/predicate_steps.h"
#include "corvel/core/expr/sequence.h"
#include "match_lint.h"

namespace corvel {

namespace {

// Takes every pairing, right or wrong; the guard then removes the accepted ones.
ExprSequence base() {
  return std::move(ExprSequence::of_word_set({"vicious", "virtuous", "viscous"})
                       .then_spaces()
                       .then_any_word_of({"circle", "circles", "cycle", "cycles"}));
}

// What the variant takes as it stands is kept out by a guard that must
// also match at the cursor: anything but "viscous" followed by the
// variant's own noun.
ExprBox guard(ViciousLoopVariant variant) {
  ExprSequence accepted;
  accepted.then(KindNotInWords::any_token({"viscous"}));
  switch (variant) {
    case ViciousLoopVariant::Circle: accepted.then_spaces().then_any_word_of({"circle", "circles"}); break;
    case ViciousLoopVariant::Cycle: accepted.then_spaces().then_any_word_of({"cycle", "cycles"}); break;
    // With no noun step, any first word but "viscous" is accepted, so this variant matches only
    // the misspelled adjective.
    case ViciousLoopVariant::CircleOrCycle: break;
  }
  return box(Not(box(std::move(accepted))));
}

}  // namespace

ExprBox vicious_loop_expr(ViciousLoopVariant variant) {
  std::vector<ExprBox> both;
  both.push_back(box(base()));
  both.push_back(guard(variant));
  return box(AllMatch(std::move(both)));
}

std::optional<Lint> vicious_loop_lint(ViciousLoopVariant variant, TokenSlice matched, CharSlice source) {
  if (matched.empty()) return std::nullopt;
  const Token& first = matched.front();
  const Token& last = matched.back();
  const CharSlice noun = span_content(last.span, source);
  const bool viscous = chars_eq_str(span_content(first.span, source), "viscous");
  bool other_noun = false;
  // A prefix test, so the plural counts too. For the variant that takes either noun, this stays
  // false.
  if (variant == ViciousLoopVariant::Circle) other_noun = chars_starts_with_str(noun, "cycle");
  if (variant == ViciousLoopVariant::Cycle) other_noun = chars_starts_with_str(noun, "circle");
  // The plural carries over to the preferred noun: "cycles" gives "circles" under Circle.
  const bool plural = !noun.empty() && (noun.back() == U's' || noun.back() == U'S');
  const bool circle = variant == ViciousLoopVariant::Circle;
  const std::string preferred = std::string(circle ? "circle" : "cycle") + (plural ? "s" : "");
  static constexpr std::string_view kViscous =
      "The idiom uses the word `vicious`, not `viscous`, which describes thick liquids.";

  // The noun is fine here, so only the adjective is marked and replaced.
  if (viscous && !other_noun) {
    return match_lint::make(first.span, LintKind::Usage, 127, std::string(kViscous),
                            {match_lint::in_case_of("vicious", first.span, source)});
  }
  // Both words are wrong, so one lint spans the phrase: under Circle, "viscous cycles" becomes
  // "vicious circles".
  if (viscous && other_noun) {
    const Span span = match_lint::span_of(matched);
    const std::string message = std::string(kViscous) + (circle ? " And we prefer `circle` over `cycle`."
                                                                : " And we prefer `cycle` over `circle`.");
    return match_lint::make(span, LintKind::Usage, 127, message,
                            {match_lint::in_case_of("vicious " + preferred, span, source)});
  }
  // Only the noun changes, which keeps "virtuous" as written: under Circle, "virtuous cycle"
  // becomes "virtuous circle".
  if (other_noun) {
    return match_lint::make(last.span, LintKind::Usage, 127,
                            circle ? "This idiom originally used `circle`, not `cycle`"
                                   : "Though this idiom originally used `circle`, `cycle` is preferred.",
                            {match_lint::in_case_of(preferred, last.span, source)});
  }
  // Reached when the wording is already what the variant accepts, which the guard normally filters
  // out beforehand.
  return std::nullopt;
}

std::string ViciousCircle::description() const {
  return "Corrects and standardizes common errors and variants of `vicious/virtuous circle`.";
}

std::string ViciousCycle::description() const {
  return "Corrects and standardizes common errors and variants of `vicious/virtuous cycle`.";
}

std::string ViciousCircleOrCycle::description() const {
  return "Corrects common errors in `vicious/virtuous circle/cycle`.";
}

}  // namespace corvel
