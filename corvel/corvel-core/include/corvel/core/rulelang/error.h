#pragma once
// The rule language's one error type, shared by its parser, its compiler
// and the builder that turns a rule text into a lint rule.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvel {

/// What went wrong, in this fixed order.
enum class RuleLangErrorKind : std::uint8_t {
  /// A token kind an expression cannot hold, or a line that starts with a
  /// non-word other than "#". Carries the token's text.
  UnsupportedToken,
  /// The tokens ran out where a node or a closing quote was needed.
  EndOfInput,
  /// An opening "(", "[" or "<" without its closer.
  UnmatchedBrace,
  /// Something other than a comma after a list element.
  ExpectedComma,
  /// An unknown keyword, a missing separator, a value where none may stand,
  /// text after a statement's end. Carries the token's text.
  UnexpectedToken,
  /// The rule text lacks "expr main" or a variable the rule needs.
  ExpectedVariableUndefined,
  /// "kind" names no lint kind.
  InvalidLintKind,
  /// "strategy" is neither "Exact" nor "MatchCase".
  InvalidReplacementStrategy,
  /// A list where a single text is required.
  ExpectedDifferentVariableType,
  /// "@name" names no expression defined earlier in the text. Carries the
  /// name.
  UnableToResolveExpr,
};

/// A rule-language error: its kind, the payload of the three kinds that
/// carry one (empty for the others), and one complete sentence.
struct RuleLangError {
  RuleLangErrorKind kind = RuleLangErrorKind::EndOfInput;
  std::string payload;
  std::string message;

  /// The error of a kind without payload.
  static RuleLangError of(RuleLangErrorKind kind);
  /// The error of a kind with payload (`UnsupportedToken`,
  /// `UnexpectedToken`, `UnableToResolveExpr`).
  static RuleLangError with(RuleLangErrorKind kind, std::string_view payload);

  /// The debug text: the kind's name, and for the three kinds with a
  /// payload the payload as a quoted string in parentheses:
  /// `UnexpectedToken("Expr")`, `EndOfInput`.
  std::string debug() const;

  /// Same kind and payload (the sentence follows from them).
  bool operator==(const RuleLangError& other) const { return kind == other.kind && payload == other.payload; }
};

/// The name of an error kind ("UnmatchedBrace").
std::string_view rulelang_error_kind_name(RuleLangErrorKind kind);
/// Whether errors of the kind carry a payload.
bool rulelang_error_has_payload(RuleLangErrorKind kind);

/// @internal The text as a quoted string: `"` and `\` are escaped with a
/// backslash, and tab, line feed and carriage return are written `\t`,
/// `\n`, `\r`, so a dump shows every char of the value.
std::string rulelang_quote(std::string_view text);

}  // namespace corvel
