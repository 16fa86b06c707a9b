// The stack of open modal cards, shared by the whole page: which card is on
// top, how many of them trap the focus, where the focus was, and the key
// hold that keeps typing out of the document while a panel opens.

/** The slot holding a card's outermost element once it is mounted. */
export interface CardRef {
  readonly current: HTMLElement | null;
}

const stack: CardRef[] = [];
let trapping = 0;
let titles = 0;
let releaseHold: (() => void) | null = null;

// The element that has the focus and the one that had it before; a card
// that opens with the focus already inside it returns to the earlier one.
const history: { now: Element | null; before: Element | null } = { now: null, before: null };

if (typeof document !== "undefined") {
  document.addEventListener(
    "focusin",
    (e) => {
      const target = e.target instanceof Element ? e.target : null;
      if (target === history.now) return;
      history.before = history.now;
      history.now = target;
    },
    true,
  );
}

const announce = () => window.dispatchEvent(new Event("tessarel-card"));

/** The element focused before the one that has the focus now. @internal */
export function focusedBefore(): Element | null {
  return history.before;
}

/** Puts a card on top of the stack and says so ("tessarel-card"). @internal */
export function pushCard(ref: CardRef, trap: boolean): void {
  stack.push(ref);
  if (trap) {
    trapping += 1;
    if (trapping === 1) document.body.classList.add("behind-card");
  }
  announce();
}

/** Takes a card's last occurrence off the stack and says so. @internal */
export function removeCard(ref: CardRef, trap: boolean): void {
  const at = stack.lastIndexOf(ref);
  if (at >= 0) stack.splice(at, 1);
  if (trap) {
    trapping = Math.max(0, trapping - 1);
    if (trapping === 0) document.body.classList.remove("behind-card");
  }
  announce();
}

/** The card on top of the stack, if any. @internal */
export function topCard(): CardRef | null {
  return stack.length > 0 ? stack[stack.length - 1] : null;
}

/** True when `ref` is the card on top of the stack. */
export function isTopCard(ref: CardRef): boolean {
  return stack.length > 0 && stack[stack.length - 1] === ref;
}

/**
 * True when `ref` is the top card, or when it is not on the stack and no
 * card is: a panel that is not a card itself owns Escape only while no card
 * is over it.
 */
export function isTopCardOrNone(ref: CardRef): boolean {
  if (stack.includes(ref)) return isTopCard(ref);
  return stack.length === 0;
}

/** A fresh id for a card's title: "dialog-title-1", "dialog-title-2", … @internal */
export function nextTitleId(): string {
  titles += 1;
  return `dialog-title-${titles}`;
}

const HOLD_MS = 5000;

/**
 * Holds keys for 5 s while a panel is about to open: every key without
 * Ctrl, Meta or Alt, Escape excepted, whose target lies in no dialog and no
 * modal card is swallowed, so nothing typed meanwhile reaches the document.
 * The hold ends after 5 s, when a card takes the focus, or when a new hold
 * replaces it.
 */
export function holdKeysForCard(): void {
  releaseHold?.();
  const swallow = (e: KeyboardEvent) => {
    if (e.ctrlKey || e.metaKey || e.altKey || e.key === "Escape") return;
    const target = e.target instanceof Element ? e.target : null;
    if (target?.closest('[role="dialog"], .modal-card')) return;
    e.preventDefault();
    e.stopPropagation();
  };
  window.addEventListener("keydown", swallow, true);
  const timer = setTimeout(() => release(), HOLD_MS);
  const release = () => {
    clearTimeout(timer);
    window.removeEventListener("keydown", swallow, true);
    if (releaseHold === release) releaseHold = null;
  };
  releaseHold = release;
}

/** Ends the key hold, if one is active. @internal */
export function endKeyHold(): void {
  releaseHold?.();
}
