"""Values of expressions in SymPy's own notation, the reference the algebra
system's tests hold its answers against.

Reads one JSON object from standard input: {"exprs": [code, ...],
"points": [[x, ...], ...]} (one list of points per expression) and writes
{"values": [[value or null, ...], ...]}: each value to 30 digits as a
float, or null where SymPy gives no finite real number there.
"""

import json
import sys

import mpmath
import sympy

mpmath.mp.dps = 30
x = sympy.Symbol("x")
NAMES = {"x": x, "sin": sympy.sin, "cos": sympy.cos, "exp": sympy.exp, "log": sympy.log,
         "sqrt": sympy.sqrt, "Abs": sympy.Abs, "Rational": sympy.Rational, "pi": sympy.pi, "E": sympy.E}


def value_at(f, point):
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
    f64 = float(v)
    return f64 if f64 == f64 and abs(f64) != float("inf") else None


def main():
    request = json.load(sys.stdin)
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
