// The one test of whether the interface may move.

/**
 * False while the system asks for reduced motion; true otherwise, and when
 * the page cannot evaluate media queries at all.
 */
export function motionAllowed(): boolean {
  if (typeof window === "undefined" || typeof window.matchMedia !== "function") return true;
  try {
    return !window.matchMedia("(prefers-reduced-motion: reduce)").matches;
  } catch {
    return true;
  }
}
