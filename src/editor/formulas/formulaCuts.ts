/// The displayed formulas drawn in rows, as the page layout sees them: the
/// row ends it may break between, and the setter that opens a page gap
/// between two rows. Each formula's node view registers its element.

/// What the layout may ask of a formula drawn in rows.
export interface FormulaCut {
  /// The bottom of each row relative to the element's top at zoom 1, as if
  /// uncut; empty with fewer than two rows.
  ends(): number[];
  /// Opens a gap of `px` before row `line` (no cut with null or px ≤ 0).
  set(line: number | null, px: number): void;
}

const cuts = new WeakMap<Element, FormulaCut>();

/// Registers the formula drawn in `el`.
export function registerFormulaCut(el: Element, cut: FormulaCut): void {
  cuts.set(el, cut);
}

/// Forgets the formula drawn in `el`.
export function unregisterFormulaCut(el: Element): void {
  cuts.delete(el);
}

/// The registered formula drawn in `el`, or undefined.
export function formulaCutOf(el: Element): FormulaCut | undefined {
  return cuts.get(el);
}
