// The morph grows a panel out of the control that opened it and shrinks it
// back there. Only script-driven animations are used, so the style sheet's
// own animations and transitions on the card are left alone.
import { motionAllowed } from "./motion";

/** A rectangle in window coordinates. */
export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** How long a morph takes, in milliseconds. */
export const MORPH_MS = 150;

/**
 * The transform that lays a card whose rectangle is `card` onto `from`:
 * moved by the difference of their centres, scaled about the card's centre
 * (at least 0.18 across and 0.12 down; 0.3 on an axis where the card has no
 * size).
 * @internal
 */
export function morphTransform(from: Rect, card: Rect): string {
  const dx = from.left + from.width / 2 - (card.left + card.width / 2);
  const dy = from.top + from.height / 2 - (card.top + card.height / 2);
  const sx = card.width > 0 ? Math.max(from.width / card.width, 0.18) : 0.3;
  const sy = card.height > 0 ? Math.max(from.height / card.height, 0.12) : 0.3;
  return `translate(${dx}px, ${dy}px) scale(${sx}, ${sy})`;
}

function cancelScripted(el: Element | null | undefined) {
  if (!el || typeof el.getAnimations !== "function") return;
  for (const a of el.getAnimations()) {
    // Style-sheet animations and transitions are the sheet's, not ours.
    if (typeof CSSAnimation !== "undefined" && a instanceof CSSAnimation) continue;
    if (typeof CSSTransition !== "undefined" && a instanceof CSSTransition) continue;
    a.cancel();
  }
}

function markMorphing(card: HTMLElement, content: HTMLElement | null | undefined, until: Animation) {
  card.classList.add("morph-running");
  card.style.willChange = "transform, opacity";
  if (content) content.style.willChange = "opacity";
  const clear = () => {
    card.classList.remove("morph-running");
    card.style.willChange = "";
    if (content) content.style.willChange = "";
  };
  until.addEventListener("finish", clear, { once: true });
  until.addEventListener("cancel", clear, { once: true });
}

// The first frames of a page that has just laid out a panel are often
// late; starting two frames on lets the whole morph be seen.
function startTogether(animations: Animation[]) {
  for (const a of animations) a.pause();
  requestAnimationFrame(() =>
    requestAnimationFrame(() => {
      for (const a of animations) if (a.playState === "paused") a.play();
    }),
  );
}

function rectOf(el: HTMLElement): Rect {
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
}

/**
 * Plays the opening morph of `card` from the rectangle `from`, fading
 * `content` (the card's inner element) in a little behind. Does nothing
 * without an origin or under reduced motion.
 */
export function morphOpen({ from, card, content }: { from: Rect | null | undefined; card: HTMLElement; content?: HTMLElement | null }): void {
  if (!from || !motionAllowed()) return;
  cancelScripted(card);
  cancelScripted(content);
  const origin = morphTransform(from, rectOf(card));
  const grow = card.animate(
    [
      { transform: origin, opacity: 0.85 },
      { transform: "none", opacity: 1 },
    ],
    { duration: MORPH_MS, easing: "cubic-bezier(0.34, 1.2, 0.4, 1)", fill: "backwards" },
  );
  const played = [grow];
  if (content) {
    played.push(
      content.animate([{ opacity: 0 }, { opacity: 0, offset: 0.25 }, { opacity: 1 }], {
        duration: MORPH_MS + 40,
        easing: "ease-out",
        fill: "backwards",
      }),
    );
  }
  markMorphing(card, content, grow);
  startTogether(played);
}

/**
 * Plays the closing morph of `card` back to `from` and answers the promise
 * of its end (it settles also when the morph is cancelled), or null when
 * nothing was played (no origin, or reduced motion). With `vanish` the card
 * stays opaque most of the way and then disappears; without it it fades to
 * 0.4 and is quicker.
 */
export function morphClose({
  from,
  card,
  content,
  vanish = false,
}: {
  from: Rect | null | undefined;
  card: HTMLElement;
  content?: HTMLElement | null;
  vanish?: boolean;
}): Promise<void> | null {
  if (!from || !motionAllowed()) return null;
  cancelScripted(card);
  cancelScripted(content);
  const duration = vanish ? MORPH_MS : 0.8 * MORPH_MS;
  const played: Animation[] = [];
  if (content) {
    played.push(
      content.animate([{ opacity: 1 }, { opacity: 0 }], {
        duration: 0.45 * duration,
        easing: "cubic-bezier(0.22, 0.7, 0.3, 1)",
        fill: "forwards",
      }),
    );
  }
  const origin = morphTransform(from, rectOf(card));
  const shrink = card.animate([{ transform: "none" }, { transform: origin }], {
    duration,
    easing: vanish ? "cubic-bezier(0.4, 0, 0.2, 1)" : "cubic-bezier(0.4, 0, 0.7, 0.9)",
    fill: "forwards",
  });
  const fade = card.animate(
    vanish ? [{ opacity: 1 }, { opacity: 1, offset: 0.78 }, { opacity: 0 }] : [{ opacity: 1 }, { opacity: 0.4 }],
    { duration, easing: vanish ? "cubic-bezier(0.4, 0, 0.2, 1)" : "cubic-bezier(0.4, 0, 0.7, 0.9)", fill: "forwards" },
  );
  played.push(shrink, fade);
  markMorphing(card, content, shrink);
  startTogether(played);
  return new Promise<void>((resolve) => {
    shrink.addEventListener("finish", () => resolve(), { once: true });
    shrink.addEventListener("cancel", () => resolve(), { once: true });
  });
}
