#pragma once
// The engine's findings as the page receives them.

#include <string>
#include <vector>

#include "base/complaint.h"
#include "corvel/core/base/chars.h"
#include "corvel/core/document/document.h"
#include "corvel/core/linting/lint.h"

namespace tessarel {

/// One `Complaint` per lint, in the lints' order: the lint's span in
/// Unicode scalar values, its message, the name of its kind, no args, and
/// one full replacement text per suggestion (a replacement as it is, an
/// insertion as the flagged text followed by what it inserts, a removal as
/// the empty text), each through `fit_suggestion_case`.
std::vector<Complaint> complaints_from_lints(const std::vector<corvel::Lint>& lints, const corvel::Document& document);

/// The suggestion with its tail in lower case when a single capital letter
/// (A to Z, or from U+00C0 on with the Uppercase property) is flagged and
/// the suggestion has at least two chars of which none is lower case (a to
/// z, or from U+00AA on with the Lowercase property): a flagged "A" offered
/// "AN" is offered "An". Any other suggestion is returned as it is.
std::string fit_suggestion_case(const std::string& suggestion, corvel::CharSlice flagged);

}  // namespace tessarel
