/*
 * Offers the current name for a place written under a former one. The same table feeds both the
 * phrase expression, which finds candidates, and the lookup afterwards, which picks the row with
 * the new name and year.
 */
#include "corvel/core/linting/update_place_names.h"

#include "corvel/core/rule_support/lookups.h"

namespace corvel {

namespace places = rule_support::UpdatePlaceNames;

UpdatePlaceNames::UpdatePlaceNames() : expr_(places::former_name_phrases(places::place_name_table())) {}

std::string UpdatePlaceNames::description() const {
  return "This rule looks for deprecated place names and offers to update them.";
}

std::optional<Lint> UpdatePlaceNames::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.empty()) return std::nullopt;
  const Span span(matched.front().span.start, matched.back().span.end);
  // The phrases fold A-Z; only the name as the table writes it is the place.
  const std::string written = span_text(span, source);
  // The first row with an equal former name wins, so row order matters if two rows share one. A
  // match that differs only in case ends without a lint.
  for (const places::PlaceNameRow& row : places::place_name_table()) {
    for (const std::string& former : row.former) {
      if (former != written) continue;
      Lint lint;
      lint.span = span;
      lint.lint_kind = LintKind::WordChoice;
      lint.priority = 31;
      lint.suggestions.push_back(Suggestion::replace_with(chars_from_str(row.current)));
      // A year of zero or less leaves the date out of the message.
      lint.message = row.year > 0 ? "This place has been officially known as '" + row.current + "' since " +
                                        std::to_string(row.year)
                                  : "This place is now officially known as '" + row.current + "'";
      return lint;
    }
  }
  return std::nullopt;
}

}  // namespace corvel
