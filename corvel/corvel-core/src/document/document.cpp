/*
 * Gives the source chars under a span as a UTF-8 string.
 */
#include "corvel/core/document/document.h"

#include "corvel/core/base/invariant.h"

namespace corvel {

std::string Document::span_text(const Span& span) const {
  return chars_to_string(corvel::span_content(span, *source_));
}

}  // namespace corvel
