// Script-driven motion reads its curves from the tokens sheet, so the
// curve written there (a CSS easing text) must become a function.

/** An easing: progress 0..1 in, eased progress out. */
export type Easing = (x: number) => number;

const FALLBACK = [0.4, 0, 0.2, 1] as const;
const NUMBER = String.raw`\s*(-?(?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?)\s*`;
const BEZIER = new RegExp(String.raw`^\s*cubic-bezier\(${NUMBER},${NUMBER},${NUMBER},${NUMBER}\)\s*$`, "i");

/**
 * The easing of a CSS `cubic-bezier(x1, y1, x2, y2)` text. Any other text
 * (a keyword, a misspelling, an empty custom property) gives the in-out
 * curve cubic-bezier(0.4, 0, 0.2, 1). Inputs at or below 0 give 0, at or
 * above 1 give 1; between, the curve's parameter is found by 20 bisection
 * steps on its x, and the answer is the curve's y at the middle of the last
 * interval (good to about one millionth).
 */
export function cubicBezierEasing(text: string): Easing {
  const m = BEZIER.exec(text);
  const [x1, y1, x2, y2] = m ? [m[1], m[2], m[3], m[4]].map(Number) : FALLBACK;
  // A Bézier coordinate from 0 through p1, p2 to 1 at parameter s.
  const at = (p1: number, p2: number, s: number) => {
    const r = 1 - s;
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
  };
  return (x: number) => {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    let lo = 0;
    let hi = 1;
    for (let i = 0; i < 20; i++) {
      const mid = (lo + hi) / 2;
      if (at(x1, x2, mid) < x) lo = mid;
      else hi = mid;
    }
    return at(y1, y2, (lo + hi) / 2);
  };
}
