/// Keys typed just after asking for the find bar, before its field exists:
/// they are held back from the page (where they would type into the
/// document) and handed to the field when it opens.

/// How long after the request keys are held, in ms.
export const HOLD_KEYS_MS = 3000;

/// A held key: a character typed, or Enter (with Shift or not).
export type HeldKey = { readonly text: string } | { readonly enter: true; readonly shift: boolean };

let held: HeldKey[] = [];
let stopHolding: (() => void) | null = null;

/// Starts holding the keys typed on `win` for `ms`, or until the find
/// bar's own field takes a key; an earlier hold ends first.
export function holdKeysForFind(win: Window, ms = HOLD_KEYS_MS): void {
  stopHolding?.();
  held = [];
  const onKey = (e: KeyboardEvent) => {
    const target = e.target instanceof Element ? e.target : null;
    if (target?.closest(".find-bar")) {
      stop();
      return;
    }
    if (e.ctrlKey || e.metaKey || e.altKey || e.isComposing) return;
    if (e.key === "Enter") held.push({ enter: true, shift: e.shiftKey });
    else if ([...e.key].length === 1) held.push({ text: e.key });
    else return;
    e.preventDefault();
    e.stopImmediatePropagation();
  };
  const timer = setTimeout(() => stop(), ms);
  const stop = () => {
    win.removeEventListener("keydown", onKey, true);
    clearTimeout(timer);
    if (stopHolding === stop) stopHolding = null;
  };
  win.addEventListener("keydown", onKey, true);
  stopHolding = stop;
}

/// The keys held so far, in order; holding ends.
export function takeHeldKeys(): HeldKey[] {
  stopHolding?.();
  const keys = held;
  held = [];
  return keys;
}
