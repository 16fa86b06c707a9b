#pragma once
// Half-open ranges. What the indices count is part of the type: a `Span`
// counts chars of a document's source, a `TokenSpan` counts tokens of a
// token slice; the two never mix.

#include <cstddef>
#include <optional>
#include <string>

#include "corvel/core/base/chars.h"

namespace corvel {

/// Marker: indices count chars (Unicode scalar values) of a source.
struct CharUnit {
  static constexpr const char* name = "Char";
};
/// Marker: indices count tokens of a token slice.
struct TokenUnit {
  static constexpr const char* name = "Token";
};

/// A half-open range [start, end) whose indices count `Unit`s.
/// Invariant: start <= end.
template <typename Unit>
struct SpanOf {
  std::size_t start = 0;
  std::size_t end = 0;

  constexpr SpanOf() = default;
  /// Unchecked construction for code that sets up the invariant itself.
  constexpr SpanOf(std::size_t s, std::size_t e) : start(s), end(e) {}

  /// Checked construction; a start beyond the end is a broken invariant
  /// ("{start} > {end}").
  static SpanOf make(std::size_t s, std::size_t e);

  constexpr std::size_t len() const { return end - start; }
  constexpr bool empty() const { return start == end; }
  constexpr bool operator==(const SpanOf&) const = default;

  /// The debug form: "Span { start: 1, end: 2, span_type: Char }".
  std::string debug() const {
    return "Span { start: " + std::to_string(start) + ", end: " + std::to_string(end) +
           ", span_type: " + Unit::name + " }";
  }
};

/// A range of chars of a document's source.
using Span = SpanOf<CharUnit>;
/// A range of tokens of a token slice (what expressions match).
using TokenSpan = SpanOf<TokenUnit>;

/// @internal Throws the "{} > {}" invariant error.
[[noreturn]] void span_order_failure(std::size_t start, std::size_t end);
/// @internal The broken invariant of `span_content`.
[[noreturn]] void span_content_failure();

template <typename Unit>
SpanOf<Unit> SpanOf<Unit>::make(std::size_t s, std::size_t e) {
  if (s > e) span_order_failure(s, e);
  return SpanOf(s, e);
}

/// The chars of `span` in `source`. An empty span gives an empty slice
/// wherever it lies; a non-empty span outside the source is a broken
/// invariant ("Failed to get content for span.").
/// Inline: the rules ask it for nearly every token they look at.
inline CharSlice span_content(const Span& span, CharSlice source) {
  if (span.empty()) return {};
  if (span.end > source.size() || span.end < span.start) span_content_failure();
  return source.subspan(span.start, span.end - span.start);
}
/// The span's chars as UTF-8; outside the source it is a broken invariant
/// whose message names the span and the source.
std::string span_text(const Span& span, CharSlice source);

}  // namespace corvel
