#pragma once
// Whole-document rules and the names of lint kinds. Expression rules and
// their driver are in expr_linter.h.

#include <cstdint>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/document/document.h"
#include "corvel/core/expr/start_set.h"
#include "corvel/core/linting/lint.h"

namespace corvel {

/// The kind's name as users see it ("WordChoice").
std::string_view lint_kind_name(LintKind kind);
/// The kind whose name is exactly `name` (case-sensitive); none otherwise.
std::optional<LintKind> lint_kind_from_name(std::string_view name);
std::ostream& operator<<(std::ostream& out, LintKind kind);

class Linter {
public:
  virtual ~Linter() = default;
  /// Every finding of the rule in the document. May update the rule's own
  /// state (a cache), so one thread at a time.
  virtual std::vector<Lint> lint(const Document& document) = 0;
  /// What the rule checks; the same text on every call.
  virtual std::string description() const = 0;
  /// What some token of a document must be for the rule to find anything
  /// in it, worked out from the rule's own expression; unknown (the rule
  /// always runs) unless the rule says. A group runs a rule whose set is
  /// selective only over a document holding such a token, so that rules
  /// of rare phrases share one walk over the tokens instead of one each.
  virtual StartSet start_set() const { return StartSet::anything(); }
  /// The findings of `lint`, given the ascending indices of the tokens of
  /// the document that a selective `start_set` lets through (no match can
  /// start anywhere else); by default the whole text is searched.
  virtual std::vector<Lint> lint_from(const Document& document, std::span<const std::uint32_t> starts) {
    (void)starts;
    return lint(document);
  }
  /// Whether the rule's findings can depend on the tokens' noun-phrase
  /// flags (`TokenKind::np_member`); false unless the rule says. A
  /// whole-text rule sees the whole document, so a document made for a
  /// group holding one that does has every sentence chunked.
  virtual bool reads_noun_phrases() const { return false; }
};

}  // namespace corvel
