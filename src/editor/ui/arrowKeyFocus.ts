// The arrow keys move the focus along a bar of controls: down and up a
// rail, along a row in its writing direction, wrapping at the ends. A text
// field keeps its own arrows until its caret stands at its edge.
import { isRendered } from "./focusable";

/** The shape of bar: a vertical rail or a row in the writing direction. */
export type ArrowBar = "rail" | "row";

/// The part of a key event the movement reads; a DOM key event and a React
/// one both have it.
export interface ArrowKeyEvent {
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly altKey: boolean;
  readonly metaKey: boolean;
  readonly shiftKey: boolean;
  readonly defaultPrevented: boolean;
  readonly target: EventTarget | null;
  readonly currentTarget: EventTarget | null;
  preventDefault(): void;
}

const CANDIDATES = 'button:not(:disabled), [tabindex="0"], input:not(:disabled), [role="tab"]';
// Inside these the arrows belong to the list or the text.
const OWN_ARROWS = 'textarea, [contenteditable="true"], [role="menu"], .tb-dropdown-menu, .ui-menu';
const DROPPED = '[role="menu"], [role="listbox"], .tb-dropdown-menu, .ui-menu, .picker-menu';

function stepOf(kind: ArrowBar, key: string, rtl: boolean): number | "first" | "last" | null {
  if (key === "Home") return "first";
  if (key === "End") return "last";
  if (kind === "rail") return key === "ArrowDown" ? 1 : key === "ArrowUp" ? -1 : null;
  const forward = key === "ArrowRight" ? 1 : key === "ArrowLeft" ? -1 : null;
  return forward === null ? null : rtl ? -forward : forward;
}

/// The controls of `bar` the arrows visit, in document order: enabled
/// buttons and inputs, elements with tab index 0 and tabs, while rendered
/// and not inside an open drop-down or menu.
export function arrowCandidates(bar: Element): HTMLElement[] {
  return Array.from(bar.querySelectorAll<HTMLElement>(CANDIDATES)).filter((el) => isRendered(el) && !el.parentElement?.closest(DROPPED));
}

function move(bar: HTMLElement, from: Element, step: number | "first" | "last", activate: boolean): boolean {
  const all = arrowCandidates(bar);
  // The innermost candidate holding the target: later in document order.
  let at = -1;
  all.forEach((c, i) => {
    if (c === from || c.contains(from)) at = i;
  });
  if (at < 0) return false;
  const next = step === "first" ? 0 : step === "last" ? all.length - 1 : (at + step + all.length) % all.length;
  const el = all[next];
  el.focus();
  if (activate) el.click();
  return true;
}

/**
 * The key handler of a bar whose arrows move the focus between its
 * controls. "rail": ArrowDown and ArrowUp; "row": ArrowRight and ArrowLeft,
 * swapped when the bar is laid out right to left. Home and End go to the
 * first and last, and the movement wraps. With `activate` (by default on
 * for a rail, off for a row) the control reached is clicked as well.
 *
 * A key with a modifier, one already handled, or one whose target is in a
 * text area, an editable element or a menu is left alone. In an input only
 * ArrowLeft and ArrowRight count, with nothing selected, and the move is
 * made after the input has taken the key, only if its caret did not move
 * (it stood at the input's edge) and it still has the focus.
 */
export function arrowKeyFocus(kind: ArrowBar, activate: boolean = kind === "rail"): (e: ArrowKeyEvent) => void {
  return (e) => {
    if (e.ctrlKey || e.altKey || e.metaKey || e.shiftKey || e.defaultPrevented) return;
    const bar = e.currentTarget instanceof HTMLElement ? e.currentTarget : null;
    const target = e.target instanceof Element ? e.target : null;
    if (!bar || !target || target.closest(OWN_ARROWS)) return;
    const rtl = getComputedStyle(bar).direction === "rtl";
    const step = stepOf(kind, e.key, rtl);
    if (step === null) return;
    if (target instanceof HTMLInputElement) {
      if (e.key !== "ArrowLeft" && e.key !== "ArrowRight") return;
      if (step === "first" || step === "last") return;
      const caret = caretOf(target);
      if (caret && caret.start !== caret.end) return;
      // The input moves its caret first; a caret that stayed was at the edge.
      setTimeout(() => {
        if (document.activeElement !== target) return;
        const after = caretOf(target);
        if (caret && after && after.start !== caret.start) return;
        move(bar, target, step, activate);
      }, 0);
      return;
    }
    if (move(bar, target, step, activate)) e.preventDefault();
  };
}

// The caret of an input, or null for an input without one (a tick box).
function caretOf(input: HTMLInputElement): { start: number; end: number } | null {
  try {
    if (input.selectionStart === null || input.selectionEnd === null) return null;
    return { start: input.selectionStart, end: input.selectionEnd };
  } catch {
    return null;
  }
}
