// The fractional pixel ratio marker: the interface sheet draws some
// hairlines differently when the display's pixel ratio is not a whole
// number.

/// Whether a pixel ratio lies 0.01 or more from the nearest whole number
/// (2.99 does, though 3 − 2.99 comes out a hair under 0.01 in binary).
export function isFractionalRatio(ratio: number): boolean {
  return Math.abs(ratio - Math.round(ratio)) >= 0.01 - 1e-9;
}

/// Marks the window's root element with `data-fractional-dpr` while the
/// pixel ratio is fractional: now, on every resize, and when the answer of
/// a media query for the ratio found now changes (a move to another
/// display, a change of scale). Answers a function that stops watching.
export function watchPixelRatio(win: Window): () => void {
  const root = win.document.documentElement;
  const mark = () => root.toggleAttribute("data-fractional-dpr", isFractionalRatio(win.devicePixelRatio || 1));
  mark();
  win.addEventListener("resize", mark);
  const query = typeof win.matchMedia === "function" ? win.matchMedia(`(resolution: ${win.devicePixelRatio || 1}dppx)`) : null;
  query?.addEventListener?.("change", mark);
  return () => {
    win.removeEventListener("resize", mark);
    query?.removeEventListener?.("change", mark);
  };
}
