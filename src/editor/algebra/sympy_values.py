"""Values of expressions in SymPy's own notation, the reference the algebra
system's tests hold its answers against.

Reads one JSON object from standard input: {"exprs": [code, ...],
"points": [[x, ...], ...]} (one list of points per expression) and writes
{"values": [[value or null, ...], ...]}: each value to 30 digits as a
float, or null where SymPy gives no finite real number there.

Given {"pairs": [[code, code], ...], "points": [[x, ...], ...]} instead, it
writes {"same": [true or false, ...]}: whether the two sides of each pair
have the same value, to 20 digits, at every one of its points where both
have a finite real value (at least one), computed in 30 digits, so that
values far beyond a double's range (e to the 900) still count.
"""

import json
import sys

import mpmath
import sympy

mpmath.mp.dps = 30
x = sympy.Symbol("x")
NAMES = {"x": x, "sin": sympy.sin, "cos": sympy.cos, "exp": sympy.exp, "log": sympy.log,
         "sqrt": sympy.sqrt, "Abs": sympy.Abs, "sinh": sympy.sinh, "cosh": sympy.cosh, "Rational": sympy.Rational, "pi": sympy.pi, "E": sympy.E}


def exact_at(f, point):
    """The real value of f at point in 30 digits, or None."""
    try:
        v = f(mpmath.mpf(point))
    except (ZeroDivisionError, ValueError, OverflowError, TypeError):
        return None
    if isinstance(v, mpmath.mpc):
        if abs(v.imag) > mpmath.mpf(10) ** -25 * max(1, abs(v.real)):
            return None
        v = v.real
    if not isinstance(v, mpmath.mpf) or not mpmath.isfinite(v):
        return None
    return v


def value_at(f, point):
    v = exact_at(f, point)
    if v is None:
        return None
    f64 = float(v)
    return f64 if f64 == f64 and abs(f64) != float("inf") else None


def function_of(code):
    expr = sympy.sympify(code, locals=NAMES)
    if expr.has(sympy.zoo, sympy.nan, sympy.oo, -sympy.oo):
        return None
    return sympy.lambdify(x, expr, modules="mpmath")


def same_at(pair, points):
    fa, fb = (function_of(code) for code in pair)
    if fa is None or fb is None:
        return False
    # A side SymPy already reduced to a number is that number everywhere.
    fa, fb = (lambda p, f=f: mpmath.mpf(f(p)) if isinstance(f(p), (int, float)) else f(p) for f in (fa, fb))
    compared = 0
    for p in points:
        a, b = exact_at(fa, p), exact_at(fb, p)
        if a is None or b is None:
            continue
        if abs(a - b) > mpmath.mpf(10) ** -20 * max(1, abs(a), abs(b)):
            return False
        compared += 1
    return compared > 0


def main():
    request = json.load(sys.stdin)
    if "pairs" in request:
        json.dump({"same": [same_at(pair, points) for pair, points in zip(request["pairs"], request["points"])]}, sys.stdout)
        return
    values = []
    for code, points in zip(request["exprs"], request["points"]):
        expr = sympy.sympify(code, locals=NAMES)
        # A part SymPy already knows has no value (1/0) leaves none anywhere.
        if expr.has(sympy.zoo, sympy.nan, sympy.oo, -sympy.oo):
            values.append([None for _ in points])
            continue
        f = sympy.lambdify(x, expr, modules="mpmath")
        values.append([value_at(f, p) for p in points])
    json.dump({"values": values}, sys.stdout)


if __name__ == "__main__":
    main()
