/*
 * Reports broken span invariants and copies out the text a span covers after checking its bounds.
 */
#include "corvel/core/span/span.h"

#include "corvel/core/base/invariant.h"

namespace corvel {

void span_order_failure(std::size_t start, std::size_t end) {
  invariant_failure(std::to_string(start) + " > " + std::to_string(end));
}

namespace {
// An empty span is never outside, wherever it lies. The end is exclusive: in a source of 5
// characters, 2-5 fits and 2-6 does not.
bool outside(const Span& span, CharSlice source) {
  return !span.empty() && (span.end > source.size() || span.end < span.start);
}
}  // namespace

void span_content_failure() { invariant_failure("Failed to get content for span."); }

std::string span_text(const Span& span, CharSlice source) {
  if (span.empty()) return {};
  if (outside(span, source)) {
    invariant_failure("Could not get position " + span.debug() + " within \"" + chars_to_string(source) +
                      "\"");
  }
  return chars_to_string(source.subspan(span.start, span.end - span.start));
}

}  // namespace corvel
