#pragma once
// Expression rules that mend a wrong verb, auxiliary or preposition inside
// a short verb phrase: "I am worry", "do a mistake", "have you every",
// "if I would have known", "take a look to", "I though that", "it will
// ready". Each holds only its expression, built with the rule.

#include <optional>
#include <string>

#include "corvel/core/expr/expr.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// An expression rule that owns its expression, built by its constructor.
class OwnExprRule : public ExprLinter {
public:
  const Expr& expr() const final { return *expr_; }

protected:
  ExprBox expr_;
};

/// `BeWorried`: "I am worry" for "I am worried"; "worry-free", "worry
/// free" and "worry warts" are left alone.
class BeWorried final : public OwnExprRule {
public:
  BeWorried();
  std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                   const std::optional<MatchContext>& context) const override;
  std::string description() const override;
};

/// `DoMistake`: "did a mistake" for "made a mistake", unless a verb other
/// than an -ing form follows ("did these mistakes matter").
class DoMistake final : public OwnExprRule {
public:
  DoMistake();
  std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                   const std::optional<MatchContext>& context) const override;
  std::string description() const override;
};

/// `EverEvery`: "have you every been" for "have you ever been"; not after
/// "it" ("is it every day").
class EverEvery final : public OwnExprRule {
public:
  EverEvery();
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
};

/// `IfWouldve`: "if I would have known" for "if I had known".
class IfWouldve final : public OwnExprRule {
public:
  IfWouldve();
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
};

/// `TakeALookTo`: "take a look to it" for "take a look at it", but not
/// "take a look to see".
class TakeALookTo final : public OwnExprRule {
public:
  TakeALookTo();
  std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                   const std::optional<MatchContext>& context) const override;
  std::string description() const override;
};

/// `ThoughThought`: "I though that" for "I thought that".
class ThoughThought final : public OwnExprRule {
public:
  ThoughThought();
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
};

/// `ModalBeAdjective`: "it will ready" for "it will be ready".
class ModalBeAdjective final : public OwnExprRule {
public:
  ModalBeAdjective();
  std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                   const std::optional<MatchContext>& context) const override;
  std::string description() const override;
};

}  // namespace corvel
