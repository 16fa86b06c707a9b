#include "corvel/core/linting/lead_rise_to.h"

#include <array>
#include <string_view>
#include <vector>

#include "match_lint.h"

namespace corvel {

namespace {

// Each form of "lead" and the forms of "give" it may stand for. The text
// is compared as written: a capital ("Leads", "LED") starts a name or an
// acronym more often than the idiom.
struct Form {
  std::string_view lead;
  std::vector<std::string_view> give;
};
const std::array<Form, 4>& forms() {
  static const std::array<Form, 4> kForms = {{{"lead", {"give", "gave", "given"}},
                                              {"led", {"gave", "given"}},
                                              {"leads", {"gives"}},
                                              {"leading", {"giving"}}}};
  return kForms;
}

}  // namespace

LeadRiseTo::LeadRiseTo()
    : expr_(std::move(ExprSequence::of_word_set({"lead", "led", "leads", "leading"})
                          .then_spaces()
                          .then_word("rise")
                          .then_spaces()
                          .then_word("to"))) {}

std::optional<Lint> LeadRiseTo::lint_from_match(TokenSlice matched, CharSlice source) const {
  const Span span = matched.front().span;
  const std::string text = chars_to_string(span_content(span, source));
  for (const Form& form : forms()) {
    if (text != form.lead) continue;
    std::vector<Suggestion> suggestions;
    for (std::string_view give : form.give) suggestions.push_back(match_lint::in_case_of(give, span, source));
    return match_lint::make(span, LintKind::Usage, 127, "The correct idiom is `give rise to`.", std::move(suggestions));
  }
  return std::nullopt;
}

std::string LeadRiseTo::description() const { return "Corrects `leads rise to` to `gives rise to`."; }

}  // namespace corvel
