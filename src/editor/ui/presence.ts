// Presence keeps a thing on screen while it plays its exit: "open" while it
// is shown, "closing" while its exit plays (no longer interactive), null
// once it is gone.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";

/** Whether a thing is shown, leaving, or not rendered. */
export type Presence = "open" | "closing" | null;

/**
 * The presence of a thing that is `open` or not: "open" at once when it
 * opens, "closing" when it closes (unless it was never shown), null
 * `leaveMs` later. Reopening during the leave cancels it, so the thing stays
 * on screen and returns to "open". Modal cards pass 150.
 */
export function usePresence(open: boolean, leaveMs = 130): Presence {
  const [state, setState] = useState<Presence>(open ? "open" : null);
  useEffect(() => {
    if (open) {
      setState("open");
      return;
    }
    setState((s) => (s === null ? null : "closing"));
    const timer = setTimeout(() => setState(null), leaveMs);
    return () => clearTimeout(timer);
  }, [open, leaveMs]);
  return state;
}

/**
 * `value` while `keep` holds (by default: while it is not null), else the
 * last value that was kept; a card goes on showing its content while it
 * leaves.
 */
export function useLastValue<T>(value: T, keep: boolean = value != null): T {
  const last = useRef(value);
  if (keep) last.current = value;
  return keep ? value : last.current;
}

/**
 * Presence as a class: `shown` is the presence, `cls` is "arrives" while
 * open, "leaves" while closing and "" when not rendered; the style sheet
 * gives the two their entrance and exit.
 */
export function usePresenceClass(open: boolean, leaveMs = 160): { shown: Presence; cls: string } {
  const shown = usePresence(open, leaveMs);
  return { shown, cls: shown === "open" ? "arrives" : shown === "closing" ? "leaves" : "" };
}

/**
 * Presence that changes before the frame is painted, for a panel that must
 * measure or start a morph in the same frame; `leave` ends the closing
 * state when the exit is done (the caller decides when).
 */
export function useLayoutPresence(open: boolean): { presence: Presence; leave: () => void } {
  const [presence, setPresence] = useState<Presence>(open ? "open" : null);
  useLayoutEffect(() => {
    if (open) setPresence("open");
    else setPresence((s) => (s === null ? null : "closing"));
  }, [open]);
  const leave = useCallback(() => setPresence((s) => (s === "closing" ? null : s)), []);
  return { presence, leave };
}

const VISIBLE_CHECK_MS = 1000;

/**
 * Layout presence whose closing ends when the closing morph does: `settle`
 * takes the promise `morphClose` answered (or null when nothing played).
 * With a promise the closing ends when it settles, or as soon as a check
 * every second finds the page hidden (a hidden page plays no animation, so
 * the promise may wait for ever); without one it ends `fallbackMs` later.
 * Opening again cancels the pending end.
 */
export function useSettledPresence(
  open: boolean,
  fallbackMs: number,
): { presence: Presence; settle: (ending: Promise<unknown> | null) => void } {
  const { presence, leave } = useLayoutPresence(open);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // Each settle (and each opening) gets a number; only the latest may end the closing.
  const round = useRef(0);
  const cancel = useCallback(() => {
    round.current += 1;
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);
  useLayoutEffect(() => {
    if (open) cancel();
  }, [open, cancel]);
  useEffect(() => cancel, [cancel]);
  const settle = useCallback(
    (ending: Promise<unknown> | null) => {
      cancel();
      const mine = round.current;
      const end = () => {
        if (round.current !== mine) return;
        cancel();
        leave();
      };
      if (!ending) {
        timer.current = setTimeout(end, fallbackMs);
        return;
      }
      const check = () => {
        if (round.current !== mine) return;
        if (document.visibilityState === "hidden") end();
        else timer.current = setTimeout(check, VISIBLE_CHECK_MS);
      };
      timer.current = setTimeout(check, VISIBLE_CHECK_MS);
      ending.then(end, end);
    },
    [cancel, leave, fallbackMs],
  );
  return { presence, settle };
}
