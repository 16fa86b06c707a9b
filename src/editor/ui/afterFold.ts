// A removal that can still be undone is committed once its row has folded
// away, not while the row is still on screen.
import { motionAllowed } from "./motion";

/** Holds the pending timer of one deferred operation. */
export interface TimerSlot {
  current: ReturnType<typeof setTimeout> | null;
}

const WAIT_MS = 2000;

/**
 * Runs `then` once the row that `findRow` finds has left: with motion,
 * 2 s on, and then every 2 s for as long as the row is still inside a
 * ".ui-fold" block and the page is visible; without motion at once (after
 * 0 ms). A new call on the same slot replaces the pending one.
 */
export function afterFold(slot: TimerSlot, findRow: () => Element | null, then: () => void): void {
  if (slot.current !== null) clearTimeout(slot.current);
  const check = () => {
    const row = findRow();
    if (row?.closest(".ui-fold") && document.visibilityState !== "hidden") {
      slot.current = setTimeout(check, WAIT_MS);
      return;
    }
    slot.current = null;
    then();
  };
  slot.current = setTimeout(check, motionAllowed() ? WAIT_MS : 0);
}
