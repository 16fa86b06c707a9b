/*
 * Describes rule language errors from one table that holds a name, a payload flag and a sentence
 * per kind. Building an error composes its readable message at once, while the debug form is made
 * on request from the stored kind and payload. Both consult the same flag, so they agree on
 * whether a payload is shown.
 */
#include "corvel/core/rulelang/error.h"

#include <array>

namespace corvel {

namespace {

struct KindEntry {
  RuleLangErrorKind kind;
  std::string_view name;
  bool has_payload;
  /// The sentence; for a kind with payload it ends with a colon, and the
  /// payload follows in quotation marks.
  std::string_view sentence;
};

// A row's index must equal the numeric value of its kind, as lookups do not search. A new kind
// needs its row at that index and a larger array size; a row left out is zero-filled and fails the
// order check.
constexpr std::array<KindEntry, 10> kinds = {{
    {RuleLangErrorKind::UnsupportedToken, "UnsupportedToken", true,
     "The rule text holds a token that a rule expression cannot contain:"},
    {RuleLangErrorKind::EndOfInput, "EndOfInput", false,
     "The rule text ends where a pattern element or a closing quote is still needed."},
    {RuleLangErrorKind::UnmatchedBrace, "UnmatchedBrace", false, "The rule text opens a bracket that it never closes."},
    {RuleLangErrorKind::ExpectedComma, "ExpectedComma", false,
     "The rule text lacks a comma after an element of a bracketed list."},
    {RuleLangErrorKind::UnexpectedToken, "UnexpectedToken", true,
     "The rule text holds a token where nothing of its kind may stand:"},
    {RuleLangErrorKind::ExpectedVariableUndefined, "ExpectedVariableUndefined", false,
     "The rule text does not define an expression or a variable that every rule needs."},
    {RuleLangErrorKind::InvalidLintKind, "InvalidLintKind", false, "The rule text's kind names no lint kind."},
    {RuleLangErrorKind::InvalidReplacementStrategy, "InvalidReplacementStrategy", false,
     "The rule text's strategy is neither \u201CExact\u201D nor \u201CMatchCase\u201D."},
    {RuleLangErrorKind::ExpectedDifferentVariableType, "ExpectedDifferentVariableType", false,
     "The rule text gives a list where a single text is required."},
    {RuleLangErrorKind::UnableToResolveExpr, "UnableToResolveExpr", true,
     "The rule text refers to an expression that it does not define before that point:"},
}};

constexpr bool table_in_kind_order() {
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (static_cast<std::size_t>(kinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(table_in_kind_order(), "the kinds are looked up by their value");

const KindEntry& entry(RuleLangErrorKind kind) { return kinds[static_cast<std::size_t>(kind)]; }

}  // namespace

std::string_view rulelang_error_kind_name(RuleLangErrorKind kind) { return entry(kind).name; }

bool rulelang_error_has_payload(RuleLangErrorKind kind) { return entry(kind).has_payload; }

// Meant for kinds without payload: the sentence is used as it stands, and that of a payload kind
// would end at its colon.
RuleLangError RuleLangError::of(RuleLangErrorKind kind) {
  return RuleLangError{kind, std::string(), std::string(entry(kind).sentence)};
}

// With UnableToResolveExpr and the payload "noun", the message ends in: before that point: “noun”.
// For a kind without payload the text is still stored, but the message leaves it out.
RuleLangError RuleLangError::with(RuleLangErrorKind kind, std::string_view payload) {
  std::string message(entry(kind).sentence);
  if (entry(kind).has_payload) {
    message += " \u201C";
    message += payload;
    message += "\u201D.";
  }
  return RuleLangError{kind, std::string(payload), std::move(message)};
}

std::string RuleLangError::debug() const {
  std::string out(entry(kind).name);
  if (entry(kind).has_payload) {
    out += '(';
    out += rulelang_quote(payload);
    out += ')';
  }
  return out;
}

// Backslashes are escaped as well, so a real line break (\n) stays distinct from a backslash
// followed by the letter n (\\n). Other bytes are copied, which keeps UTF-8 text intact.
std::string rulelang_quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace corvel
