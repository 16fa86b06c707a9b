// What the keyboard can reach inside a card, and Tab cycling over it.

const CANDIDATES = "button, input, textarea, select, a[href], [tabindex]";

/** True while `el` is rendered (it has at least one layout box). */
export function isRendered(el: Element): boolean {
  return el.getClientRects().length > 0;
}

function reachable(el: Element): el is HTMLElement {
  if (!(el instanceof HTMLElement)) return false;
  if (el.getAttribute("tabindex") === "-1") return false;
  if ((el instanceof HTMLButtonElement || el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement || el instanceof HTMLSelectElement) && el.disabled) {
    return false;
  }
  return true;
}

/**
 * The elements inside `root` that Tab can reach, in document order: buttons,
 * fields and selects that are not disabled, links with an address and
 * anything with a tab index other than -1, counted only while rendered.
 */
export function focusableIn(root: Element): HTMLElement[] {
  return Array.from(root.querySelectorAll(CANDIDATES)).filter(reachable).filter(isRendered);
}

/**
 * Tab and Shift+Tab cycling over `list()`: the next (previous) element,
 * wrapping at the ends; from an element not in the list, the first (with
 * Shift the last). Only Tab is handled, and not inside the formula editor
 * (".math-core"), which moves its own caret with it; an empty list does
 * nothing. A handled key is prevented and stopped.
 */
export function cycleFocus(e: KeyboardEvent, list: () => HTMLElement[]): void {
  if (e.key !== "Tab" && e.code !== "Tab") return;
  const target = e.target instanceof Element ? e.target : null;
  if (target?.closest(".math-core")) return;
  const items = list();
  if (items.length === 0) return;
  const at = target instanceof HTMLElement ? items.indexOf(target) : -1;
  let next: number;
  if (e.shiftKey) next = at <= 0 ? items.length - 1 : at - 1;
  else next = at < 0 || at === items.length - 1 ? 0 : at + 1;
  e.preventDefault();
  e.stopPropagation();
  // Moved by a key, so it must show as keyboard focus; an engine that
  // judges a scripted focus by itself would otherwise hide the ring.
  items[next].focus({ focusVisible: true } as FocusOptions);
}
