/// The block elements whose drawing the page may skip while they are far
/// from the view: their node views answer the style that skips it as their
/// own business, so writing it is no change for the editor to read back.
const owners = new WeakSet<Element>();

/// Marks `el` as drawn by a node view that ignores changes of its style.
export function letSkipDrawing(el: Element): void {
  owners.add(el);
}

/// Whether the drawing of `el` may be skipped by writing its style.
export function maySkipDrawing(el: Element): boolean {
  return owners.has(el);
}
