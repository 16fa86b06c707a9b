import { describe, expect, it } from "vitest";
import { CardHeightDriver, type CardHeightPage } from "./useCardHeight";

// A card of which only the inline style matters, its content's natural
// height set by the test, and frames the test runs by hand.
function rig(opts: { natural: number; measurable?: boolean; max?: number; motion?: boolean; curve?: string }) {
  const card = { style: { height: "", transition: "" } } as unknown as HTMLElement;
  const state = { natural: opts.natural, measurable: opts.measurable ?? true, now: 1000 };
  const frames = new Map<number, (t: number) => void>();
  let next = 1;
  const page: CardHeightPage = {
    requestFrame: (cb) => {
      frames.set(next, cb);
      return next++;
    },
    cancelFrame: (id) => void frames.delete(id),
    now: () => state.now,
    motionAllowed: () => opts.motion ?? true,
    height: (c) => (c.style.height ? parseFloat(c.style.height) : state.natural),
    maxHeight: () => opts.max ?? Infinity,
    token: (_c, name) => (name === "--dur-move" ? "0.24s" : name === "--ease-move" ? (opts.curve ?? "cubic-bezier(0.4, 0, 0.2, 1)") : ""),
  };
  const driver = new CardHeightDriver(() => ({ card, list: null, inner: null }), () => 640, () => state.measurable, page);
  /** Runs the pending frame `ms` after the previous one. */
  const frame = (ms: number) => {
    state.now += ms;
    const pending = [...frames.entries()];
    frames.clear();
    for (const [, cb] of pending) cb(state.now);
  };
  const height = () => parseFloat(card.style.height);
  /** One drawing of the dialog in which the list's natural height becomes `n`. */
  const draw = (n: number) => {
    driver.notePrevious();
    state.natural = n;
    driver.update(false);
  };
  return { card, state, driver, frame, height, draw, frames };
}

// Linear: the control points lie on the diagonal.
const LINEAR = "cubic-bezier(0.25, 0.25, 0.75, 0.75)";

describe("useCardHeight", () => {
  it("a frame long after the previous one advances the clock by 21 ms only", () => {
    const r = rig({ natural: 100, curve: LINEAR });
    r.draw(300);
    expect(r.driver.animating).toBe(true);
    expect(r.height()).toBe(100);
    r.frame(16);
    expect(r.height()).toBeCloseTo(100 + (200 * 16) / 240, 3);
    r.frame(200);
    expect(r.height()).toBeCloseTo(100 + (200 * 37) / 240, 3);
  });

  it("runs to the natural height and gives the card its own height back", () => {
    const r = rig({ natural: 100 });
    r.draw(300);
    for (let i = 0; i < 30 && r.frames.size; i++) r.frame(16);
    expect(r.driver.animating).toBe(false);
    expect(r.card.style.height).toBe("");
    expect(r.card.style.transition).toBe("");
  });

  it.each([
    ["a change of 3 px", { natural: 100 }, 103],
    ["reduced motion", { natural: 100, motion: false }, 300],
  ])("%s changes the height at once", (_name, opts, to) => {
    const r = rig(opts);
    r.draw(to);
    expect(r.driver.animating).toBe(false);
    expect(r.frames.size).toBe(0);
    // Released: the card is its natural height at once.
    expect(r.card.style.height).toBe("");
  });

  it("a second target while moving keeps the speed", () => {
    // With the token's curve, a fresh start leaves at slope 0; a carried
    // speed must make the first step continue the old slope.
    const r = rig({ natural: 100 });
    r.draw(300);
    for (let i = 0; i < 6; i++) r.frame(16);
    const before = r.height();
    r.frame(16);
    const slope = (r.height() - before) / 16;
    expect(slope).toBeGreaterThan(0.5);
    r.draw(600);
    expect(r.driver.animating).toBe(true);
    const from = r.height();
    r.frame(16);
    const carried = (r.height() - from) / 16;
    expect(carried).toBeGreaterThan(slope * 0.85);
    expect(carried).toBeLessThan(slope * 1.6);
  });

  it("a hidden list gives the fallback height, capped at the card's maximum", () => {
    const capped = rig({ natural: 0, measurable: false, max: 420 });
    capped.draw(0);
    expect(capped.card.style.height).toBe("420px");
    const free = rig({ natural: 0, measurable: false });
    free.draw(0);
    expect(free.card.style.height).toBe("640px");
  });

  it("a resize steers a running animation and is ignored otherwise", () => {
    const r = rig({ natural: 200, measurable: false, max: 500 });
    r.driver.update(true);
    expect(r.card.style.height).toBe("");
    // Shown at 200 px, then the list is hidden: it moves to the fallback, capped.
    r.driver.previous = 200;
    r.driver.update(false);
    expect(r.driver.animating).toBe(true);
    r.frame(16);
    expect(r.height()).toBeGreaterThan(200);
    expect(r.height()).toBeLessThan(500);
  });
});
