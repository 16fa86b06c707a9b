#pragma once
// Early return for functions that give a Result: on failure the error goes
// up unchanged (@internal).

/// Declares `var` as the value of `expr`, or returns its error.
#define CORVEL_TRY(var, expr)                  \
  auto var##_r = (expr);                       \
  if (!var##_r) return Error{var##_r.error()}; \
  auto var = std::move(var##_r).value()

/// Returns the error of `expr`, if any.
#define CORVEL_CHECK(expr) \
  if (auto check_r = (expr); !check_r) return Error{check_r.error()}
