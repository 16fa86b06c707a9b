// A card whose list grows and shrinks (filtering, opening an entry) changes
// its height frame by frame instead of jumping. A new target while the card
// is moving continues from the speed it already has, so two quick filters
// read as one movement.
import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";
import { cubicBezierEasing } from "./easing";
import { motionAllowed } from "./motion";

/** The longest step one frame may advance the clock by, so a paused page does not jump. */
export const MAX_STEP_MS = 21;
/** Height changes this small (px) are set at once. */
export const NEAR_PX = 4;
/** A moving target is steered only by a change larger than this (px). */
export const RETARGET_PX = 0.5;
const FALLBACK_DURATION_S = 0.24;
const FALLBACK_CURVE = [0.4, 0, 0.2, 1] as const;

/** What the driver reads of the page; the browser's by default, stubbed in tests. */
export interface CardHeightPage {
  requestFrame(cb: (time: number) => void): number;
  cancelFrame(id: number): void;
  now(): number;
  motionAllowed(): boolean;
  /** The card's computed height, px. */
  height(card: HTMLElement): number;
  /** The card's computed maximum height, px (Infinity when none). */
  maxHeight(card: HTMLElement): number;
  /** A custom property of the card's computed style ("" when absent). */
  token(card: HTMLElement, name: string): string;
}

export const browserCardPage: CardHeightPage = {
  requestFrame: (cb) => requestAnimationFrame(cb),
  cancelFrame: (id) => cancelAnimationFrame(id),
  now: () => performance.now(),
  motionAllowed,
  height: (card) => card.getBoundingClientRect().height,
  maxHeight: (card) => {
    const v = parseFloat(getComputedStyle(card).maxHeight);
    return Number.isFinite(v) ? v : Infinity;
  },
  token: (card, name) => getComputedStyle(card).getPropertyValue(name).trim(),
};

interface Running {
  to: number;
  /** px per ms, as of the latest frame. */
  speed: number;
  frame: number;
}

/** The card, its list and the list's content, as the dialog draws them. */
export interface CardParts {
  card: HTMLElement | null;
  list: HTMLElement | null;
  inner: HTMLElement | null;
}

/** Whether the list can be measured: both attached and the list laid out. */
export function measurable(parts: CardParts): boolean {
  const { list, inner } = parts;
  return !!list && !!inner && list.isConnected && inner.isConnected && list.getClientRects().length > 0;
}

function durationOf(text: string): number {
  const t = text.trim();
  const v = parseFloat(t);
  if (!Number.isFinite(v) || v < 0) return FALLBACK_DURATION_S;
  return t.endsWith("ms") ? v / 1000 : v;
}

function controlPoints(text: string): [number, number, number, number] {
  const m = /cubic-bezier\(\s*([^,]+),\s*([^,]+),\s*([^,]+),\s*([^)]+)\)/i.exec(text);
  const nums = m ? [m[1], m[2], m[3], m[4]].map(Number) : [];
  return nums.length === 4 && nums.every(Number.isFinite)
    ? (nums as [number, number, number, number])
    : [...FALLBACK_CURVE];
}

/**
 * The frame-by-frame driver of one card's height. `update` runs after every
 * drawing of the dialog (and, with `resizing`, when the list or the window
 * changes size); `stop` when the dialog closes.
 */
export class CardHeightDriver {
  private running: Running | null = null;
  /** The card's height as measured at the start of the latest drawing. */
  previous = 0;

  constructor(
    private readonly parts: () => CardParts,
    private readonly fallback: () => number,
    private readonly isMeasurable: () => boolean = () => measurable(parts()),
    private readonly page: CardHeightPage = browserCardPage,
  ) {}

  get animating(): boolean {
    return this.running !== null;
  }

  /** Notes the card's height before the dialog draws again. */
  notePrevious(): void {
    const card = this.parts().card;
    if (card) this.previous = this.page.height(card);
  }

  private halt(): number {
    const r = this.running;
    if (!r) return 0;
    this.page.cancelFrame(r.frame);
    this.running = null;
    return r.speed;
  }

  /** The card's natural height: its height released for a moment. */
  private natural(card: HTMLElement, keep: boolean): number {
    const kept = card.style.height;
    card.style.height = "";
    const n = this.page.height(card);
    if (keep) card.style.height = kept;
    return n;
  }

  animate(from: number, to: number, settle: boolean, carried = this.halt()): void {
    this.halt();
    const card = this.parts().card;
    if (!card) return;
    const duration = durationOf(this.page.token(card, "--dur-move")) * 1000;
    const [x1, y1, x2, y2] = controlPoints(this.page.token(card, "--ease-move"));
    const s = to === from || duration <= 0 ? 0 : (carried * duration) / (to - from);
    // Leave with the speed already had: the curve's first slope (y1 / x1) is s.
    const curve = s > 0 ? cubicBezierEasing(`cubic-bezier(${x1}, ${Math.min(1, x1 * s)}, ${x2}, ${y2})`) : cubicBezierEasing(`cubic-bezier(${x1}, ${y1}, ${x2}, ${y2})`);
    card.style.transition = "none";
    card.style.height = `${from}px`;
    let clock = 0;
    let last = this.page.now();
    let height = from;
    const running: Running = { to, speed: carried, frame: 0 };
    const frame = (time: number) => {
      const step = Math.min(MAX_STEP_MS, Math.max(0, time - last));
      last = time;
      clock = Math.min(duration, clock + step);
      const next = duration > 0 ? from + (to - from) * curve(clock / duration) : to;
      if (step > 0) running.speed = (next - height) / step;
      height = next;
      card.style.height = `${height}px`;
      if (clock < duration) {
        running.frame = this.page.requestFrame(frame);
        return;
      }
      this.running = null;
      card.style.transition = "";
      if (settle && this.isMeasurable()) {
        const n = this.natural(card, false);
        if (Math.abs(n - to) > RETARGET_PX && this.page.motionAllowed()) this.animate(to, n, true, 0);
      }
    };
    this.running = running;
    running.frame = this.page.requestFrame(frame);
  }

  update(resizing = false): void {
    const card = this.parts().card;
    if (!card) return;
    if (resizing && !this.running) return;
    const canMeasure = this.isMeasurable();
    if (canMeasure && !resizing) {
      const wasRunning = this.running !== null;
      const current = wasRunning ? this.page.height(card) : 0;
      const speed = this.halt();
      card.style.transition = "none";
      const n = this.natural(card, false);
      const start = wasRunning ? current : this.previous;
      if (start === 0 || n === 0 || Math.abs(start - n) <= NEAR_PX || !this.page.motionAllowed()) {
        card.style.transition = "";
        return;
      }
      this.animate(start, n, true, speed);
      return;
    }
    const target = Math.min(canMeasure ? this.natural(card, true) : this.fallback(), this.page.maxHeight(card));
    if (this.running) {
      if (Math.abs(target - this.running.to) > RETARGET_PX) this.animate(this.page.height(card), target, canMeasure);
      return;
    }
    const start = resizing ? this.page.height(card) : this.previous;
    if (start === 0 || Math.abs(target - start) <= NEAR_PX || !this.page.motionAllowed()) {
      card.style.transition = "";
      card.style.height = canMeasure ? "" : `${target}px`;
      return;
    }
    this.animate(start, target, canMeasure);
  }

  /** The dialog closed: stop and give the card its own height back. */
  stop(): void {
    this.halt();
    const card = this.parts().card;
    if (!card) return;
    card.style.height = "";
    card.style.transition = "";
  }
}

/** The height dialogs fall back to when their list cannot be measured. */
export const cardFallbackHeight = () => Math.min(640, (typeof window === "undefined" ? 688 : window.innerHeight) - 48);

/**
 * Animates `card`'s height to follow `list` (whose content is `inner`) while
 * `active`; `fallback` is the height used while the list is not measurable.
 */
export function useCardHeight(
  card: RefObject<HTMLElement | null>,
  list: RefObject<HTMLElement | null>,
  inner: RefObject<HTMLElement | null>,
  active: boolean,
  fallback: number,
): void {
  const fallbackRef = useRef(fallback);
  fallbackRef.current = fallback;
  const driver = useRef<CardHeightDriver | null>(null);
  driver.current ??= new CardHeightDriver(
    () => ({ card: card.current, list: list.current, inner: inner.current }),
    () => fallbackRef.current,
  );
  // The height before this drawing changes the DOM.
  if (active) driver.current.notePrevious();

  useLayoutEffect(() => {
    if (active) driver.current?.update(false);
  });

  const innerEl = inner.current;
  useEffect(() => {
    const d = driver.current;
    if (!active || !d) return;
    let pending = 0;
    const resized = () => {
      if (pending) return;
      pending = requestAnimationFrame(() => {
        pending = 0;
        d.update(true);
      });
    };
    const observer = typeof ResizeObserver === "function" && innerEl ? new ResizeObserver(resized) : null;
    if (observer && innerEl) observer.observe(innerEl);
    const onWindow = () => d.update(true);
    window.addEventListener("resize", onWindow);
    return () => {
      observer?.disconnect();
      if (pending) cancelAnimationFrame(pending);
      window.removeEventListener("resize", onWindow);
    };
  }, [active, innerEl]);

  useEffect(() => {
    if (!active) driver.current?.stop();
  }, [active]);
}
