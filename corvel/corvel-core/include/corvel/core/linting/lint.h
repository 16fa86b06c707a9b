#pragma once
// Findings of lint rules and their suggested edits.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/base/chars.h"
#include "corvel/core/span/span.h"

namespace corvel {

enum class LintKind : std::uint8_t {
  Agreement, BoundaryError, Capitalization, Eggcorn, Enhancement, Formatting, Grammar, Malapropism,
  Miscellaneous, Nonstandard, Punctuation, Readability, Redundancy, Regionalism, Repetition, Spelling, Style,
  Typo, Usage, WordChoice,
};

/// One proposed edit: replace the lint's span, insert chars, or remove it.
struct Suggestion {
  enum class Kind : std::uint8_t { ReplaceWith = 0, InsertAfter = 1, Remove = 2 };
  Kind kind = Kind::ReplaceWith;
  /// The chars of a replacement or insertion; empty for a removal.
  CharVec chars;

  static Suggestion replace_with(CharVec chars) { return Suggestion{Kind::ReplaceWith, std::move(chars)}; }
  static Suggestion insert_after(CharVec chars) { return Suggestion{Kind::InsertAfter, std::move(chars)}; }
  static Suggestion remove() { return Suggestion{Kind::Remove, {}}; }

  /// A replacement of `template_chars` with each letter in the case of
  /// the matched text's cased letters, in order.
  static Suggestion replacement_matching_case(CharSlice template_chars, CharSlice matched);
  static Suggestion replacement_matching_case_str(std::string_view template_text, CharSlice matched);
  static Suggestion replacement_matching_case_of_str(std::string_view template_text, std::string_view matched);
  /// One case-matched replacement per candidate, in order.
  static std::vector<Suggestion> list_matching_case_from(const std::vector<std::string>& candidates,
                                                         CharSlice matched);

  /// A replacement choice of the noun-countability rule: which parts are
  /// joined (with single spaces) before the case is matched.
  struct KeepCaseChoice {
    enum class Shape : std::uint8_t { Base = 0, WordBase = 1, PrefixWordBase = 2, PrefixWord = 3 };
    Shape shape;
    std::string_view word;
  };
  /// Appends one case-matched replacement per choice, in order.
  static void replace_keep_case(std::span<const KeepCaseChoice> choices, std::string_view base,
                                std::string_view prefix, CharSlice matched, std::vector<Suggestion>& out);

  bool operator==(const Suggestion&) const = default;
};

/// One replacement per candidate, in order, each exactly as written.
std::vector<Suggestion> exact_replacements(std::span<const std::u32string> candidates);

/// One finding: where, what kind, why, and the suggested edits.
struct Lint {
  Span span;
  LintKind lint_kind = LintKind::Miscellaneous;
  std::vector<Suggestion> suggestions;
  std::string message;
  std::uint8_t priority = 127;

  bool operator==(const Lint&) const = default;
};

}  // namespace corvel
