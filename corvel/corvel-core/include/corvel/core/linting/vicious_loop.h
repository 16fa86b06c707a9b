#pragma once
// The idiom "vicious circle" / "virtuous circle": the sound-alike
// "viscous" and the choice between "circle" and "cycle". Three rules share
// one expression builder and one match function, each tied to a variant.

#include <cstdint>
#include <optional>
#include <string>

#include "corvel/core/expr/expr.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// Which noun a rule standardises on: `Circle`, `Cycle`, or either
/// (`CircleOrCycle`, which only mends "viscous").
enum class ViciousLoopVariant : std::uint8_t { Circle, Cycle, CircleOrCycle };

/// An adjective of "vicious", "virtuous", "viscous", white space and a
/// noun of "circle(s)", "cycle(s)", less the phrases the variant accepts
/// as they stand. A match is always those three tokens.
ExprBox vicious_loop_expr(ViciousLoopVariant variant);

/// The lint for a match of `vicious_loop_expr` of the same variant: the
/// adjective, the noun or both mended; none when the match needs nothing.
std::optional<Lint> vicious_loop_lint(ViciousLoopVariant variant, TokenSlice matched, CharSlice source);

/// `ViciousCircle`: standardises on "circle"; on by default.
class ViciousCircle final : public ExprLinter {
public:
  ViciousCircle() : expr_(vicious_loop_expr(ViciousLoopVariant::Circle)) {}
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override {
    return vicious_loop_lint(ViciousLoopVariant::Circle, matched, source);
  }
  std::string description() const override;

private:
  ExprBox expr_;
};

/// `ViciousCycle`: standardises on "cycle"; off by default.
class ViciousCycle final : public ExprLinter {
public:
  ViciousCycle() : expr_(vicious_loop_expr(ViciousLoopVariant::Cycle)) {}
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override {
    return vicious_loop_lint(ViciousLoopVariant::Cycle, matched, source);
  }
  std::string description() const override;

private:
  ExprBox expr_;
};

/// `ViciousCircleOrCycle`: takes either noun and mends only "viscous"; off
/// by default.
class ViciousCircleOrCycle final : public ExprLinter {
public:
  ViciousCircleOrCycle() : expr_(vicious_loop_expr(ViciousLoopVariant::CircleOrCycle)) {}
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override {
    return vicious_loop_lint(ViciousLoopVariant::CircleOrCycle, matched, source);
  }
  std::string description() const override;

private:
  ExprBox expr_;
};

}  // namespace corvel
