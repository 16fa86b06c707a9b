import { describe, expect, it } from "vitest";
import type { TimerHost } from "../editing/snapshotTimer";
import {
  anchoredScroll, fitPageLevel, fitWidthLevel, readStoredZoom, sliderLevel, sliderPosition, stepIn, stepOut,
  wheelFactor, type FitSpace,
} from "./zoomLevels";
import { ZoomPanes, zoomKey, zoomLinkedKey, type FitMeasure } from "./zoomPanes";

class MemoryStorage {
  readonly items = new Map<string, string>();
  constructor(init: Record<string, string> = {}) {
    for (const [k, v] of Object.entries(init)) this.items.set(k, v);
  }
  getItem(k: string) {
    return this.items.get(k) ?? null;
  }
  setItem(k: string, v: string) {
    this.items.set(k, v);
  }
}

/// Timers that run only when the test moves the clock.
class ManualTimers implements TimerHost {
  t = 0;
  private queue: { at: number; f: () => void; id: number }[] = [];
  private next = 1;
  now() {
    return this.t;
  }
  setTimeout(f: () => void, ms: number) {
    const id = this.next++;
    this.queue.push({ at: this.t + ms, f, id });
    return id;
  }
  clearTimeout(h: unknown) {
    this.queue = this.queue.filter((q) => q.id !== h);
  }
  advance(ms: number) {
    this.t += ms;
    const due = this.queue.filter((q) => q.at <= this.t);
    this.queue = this.queue.filter((q) => q.at > this.t);
    for (const q of due) q.f();
  }
}

const a4: Omit<FitSpace, "paneWidth" | "paneHeight"> = { pageWidth: 794, pageHeight: 1123, rails: 0, chromeTop: 54, chromeBottom: 28 };

describe("zoom steps and limits", () => {
  it.each([
    ["in from 3 stays", stepIn, 3, 3],
    ["out from 0.5 stays", stepOut, 0.5, 0.5],
    ["in from 1", stepIn, 1, 1.1],
    ["out from 1", stepOut, 1, 0.9],
    ["in from between two steps goes to the next above", stepIn, 1.3, 1.5],
    ["out from between two steps goes to the next below", stepOut, 1.3, 1.25],
    ["in from just under a step skips it", stepIn, 1.4995, 1.75],
    ["out from a fitted 0.3 goes nowhere lower than the steps", stepOut, 0.3, 0.3],
  ])("%s", (_name, step, from, to) => {
    expect(step(from)).toBe(to);
  });

  it("zooming in from 3 and out from 0.5 changes nothing and tells nobody", () => {
    const panes = new ZoomPanes(new MemoryStorage({ [zoomKey]: "3" }));
    panes.addPane("left");
    const heard: unknown[] = [];
    panes.subscribe((c) => heard.push(c));
    panes.stepIn();
    expect(panes.current).toEqual({ level: 3, fit: "none" });
    panes.setLevel(0.5);
    heard.length = 0;
    panes.stepOut();
    expect(panes.current.level).toBe(0.5);
    expect(heard).toEqual([]);
  });

  it("a set level is kept between 0.5 and 3", () => {
    const panes = new ZoomPanes(null);
    panes.addPane("left");
    panes.setLevel(7);
    expect(panes.current.level).toBe(3);
    panes.setLevel(0.1);
    expect(panes.current.level).toBe(0.5);
    panes.zoomBy(0.5);
    expect(panes.current.level).toBe(0.5);
  });
});

describe("fits", () => {
  it.each([
    ["a very small window fits the page at 0.25", { paneWidth: 120, paneHeight: 150 }, fitPageLevel, 0.25],
    ["a tall wide window fits the width at most at 1.5", { paneWidth: 3000, paneHeight: 3000 }, fitWidthLevel, 1.5],
    ["width fit of a 1000 px pane", { paneWidth: 1000, paneHeight: 800 }, fitWidthLevel, 1000 / 794],
    ["page fit is bounded by the height under the chrome", { paneWidth: 1600, paneHeight: 1000 }, fitPageLevel, (1000 - 54 - 28 - 32) / 1123],
    ["page fit is bounded by the width when the pane is narrow", { paneWidth: 500, paneHeight: 3000 }, fitPageLevel, 500 / 794],
  ])("%s", (_name, pane, fit, level) => {
    expect(fit({ ...a4, ...pane })).toBeCloseTo(level, 6);
  });

  it.each([
    ["two rails with full room", 1400, (1400 - 2 * 308) / 794],
    ["two rails in narrow room once full room would go under 0.75", 1100, (1100 - 2 * 228) / 794],
    ["no room for rails once even narrow room would go under 0.5", 800, 800 / 794],
  ])("rails beside the page: %s", (_name, paneWidth, level) => {
    expect(fitWidthLevel({ ...a4, paneWidth, paneHeight: 900, rails: 2 })).toBeCloseTo(level, 6);
  });

  it("a fitted pane is fitted again when it resizes; a set level stays", () => {
    let width = 1000;
    const measure: FitMeasure = (_p, fit) => (fit === "width" ? fitWidthLevel({ ...a4, paneWidth: width, paneHeight: 900 }) : null);
    const panes = new ZoomPanes(null);
    panes.setMeasure(measure);
    panes.addPane("left");
    expect(panes.current).toEqual({ level: 1000 / 794, fit: "width" });
    width = 600;
    panes.refitAll();
    expect(panes.current.level).toBeCloseTo(600 / 794, 6);
    panes.setLevel(2);
    width = 1200;
    panes.refitAll();
    expect(panes.current).toEqual({ level: 2, fit: "none" });
  });
});

describe("stored zoom", () => {
  it.each([
    ["a bare 1.5 of an earlier version opens at 150 % with no fit", "1.5", "width", { level: 1.5, fit: "none" }],
    ["the JSON form", '{"level":2,"fit":"none"}', "width", { level: 2, fit: "none" }],
    ["a stored fit keeps its fit", '{"level":0.8,"fit":"page"}', "width", { level: 0.8, fit: "page" }],
    ["nothing stored takes the default fit", null, "page", { level: 1, fit: "page" }],
    ["broken text takes the default fit", "{level", "width", { level: 1, fit: "width" }],
    ["a stored level beyond the limits is clamped", "9", "width", { level: 3, fit: "none" }],
    ["a negative level is not a level", "-2", "none", { level: 1, fit: "none" }],
  ] as const)("%s", (_name, raw, fit, state) => {
    expect(readStoredZoom(raw, fit)).toEqual(state);
  });

  it("a stored 1.5 is not re-fitted when the pane appears", () => {
    const panes = new ZoomPanes(new MemoryStorage({ [zoomKey]: "1.5" }));
    panes.setMeasure(() => 0.8);
    panes.addPane("left");
    expect(panes.current).toEqual({ level: 1.5, fit: "none" });
  });

  it("a set level is stored at once; a gesture's only 250 ms after its last step", () => {
    const storage = new MemoryStorage();
    const timers = new ManualTimers();
    const panes = new ZoomPanes(storage, timers);
    panes.addPane("left");
    panes.setLevel(1.25);
    expect(JSON.parse(storage.getItem(zoomKey)!)).toEqual({ level: 1.25, fit: "none" });
    panes.zoomBy(1.04, { gesture: true });
    timers.advance(200);
    panes.zoomBy(1.04, { gesture: true });
    timers.advance(200);
    expect(JSON.parse(storage.getItem(zoomKey)!).level).toBe(1.25);
    expect(panes.inProgress).toBe(false);
    timers.advance(50);
    expect(JSON.parse(storage.getItem(zoomKey)!).level).toBeCloseTo(1.25 * 1.04 * 1.04, 9);
  });

  it("a zoom counts as in progress for 160 ms after its last change", () => {
    const timers = new ManualTimers();
    const panes = new ZoomPanes(null, timers);
    panes.addPane("left");
    panes.setLevel(2);
    timers.advance(159);
    expect(panes.inProgress).toBe(true);
    timers.advance(1);
    expect(panes.inProgress).toBe(false);
  });
});

describe("panes", () => {
  it("unlinked, zooming the right pane leaves the left one; linking gives both the right pane's zoom", () => {
    const storage = new MemoryStorage({ [zoomKey]: "1" });
    const panes = new ZoomPanes(storage);
    panes.addPane("left");
    panes.addPane("right");
    panes.activate("right");
    panes.setLevel(2);
    expect(panes.state("left")).toEqual({ level: 1, fit: "none" });
    expect(panes.state("right")).toEqual({ level: 2, fit: "none" });
    panes.link(true);
    expect(panes.state("left")).toEqual({ level: 2, fit: "none" });
    expect(storage.getItem(zoomLinkedKey)).toBe("on");
    panes.stepOut();
    expect([panes.state("left").level, panes.state("right").level]).toEqual([1.75, 1.75]);
  });

  it("a new pane starts with the current state; switching panes restores each one's own", () => {
    const panes = new ZoomPanes(new MemoryStorage({ [zoomKey]: "1.25" }));
    panes.addPane("left");
    panes.addPane("right");
    expect(panes.state("right").level).toBe(1.25);
    panes.activate("right");
    panes.setLevel(0.75);
    panes.activate("left");
    expect(panes.current.level).toBe(1.25);
    panes.swap("left", "right");
    expect(panes.current.level).toBe(0.75);
    expect(panes.state("right").level).toBe(1.25);
  });

  it("listeners learn the level each changed pane had before", () => {
    const panes = new ZoomPanes(new MemoryStorage({ [zoomKey]: "1" }));
    panes.addPane("left");
    const heard: { id: string; before: number; level: number }[] = [];
    panes.subscribe((c) => heard.push(...c.panes.map((p) => ({ id: p.id, before: p.before, level: p.state.level }))));
    panes.stepIn();
    panes.reset();
    expect(heard).toEqual([
      { id: "left", before: 1, level: 1.1 },
      { id: "left", before: 1.1, level: 1 },
    ]);
  });
});

describe("reading place, wheel and slider", () => {
  it.each([
    ["the pointer's point stays put zooming in", 1000, 300, 136, 2, 136 + (1000 + 300 - 136) * 2 - 300],
    ["a top anchor at the top stays at the top", 0, 0, 136, 1.5, 0],
    ["never above the top", 10, 400, 136, 0.5, 0],
  ])("%s", (_name, scroll, anchor, pad, ratio, out) => {
    expect(anchoredScroll(scroll, anchor, pad, ratio)).toBeCloseTo(out, 9);
  });

  it.each([
    ["a small pixel delta", 8, 0, Math.exp(-0.02)],
    ["a large delta is held to 1.04", -1000, 0, 1.04],
    ["three lines count 48 pixels, held to 0.96", 3, 1, 0.96],
    ["a tenth of a line", -0.1, 1, Math.exp(1.6 / 400)],
  ])("wheel: %s", (_name, delta, mode, factor) => {
    expect(wheelFactor(delta, mode)).toBeCloseTo(factor, 9);
  });

  it("the slider runs over the logarithm of the level from 0.5 to 3", () => {
    expect(sliderPosition(0.5)).toBe(0);
    expect(sliderPosition(3)).toBe(1);
    expect(sliderPosition(Math.sqrt(1.5))).toBeCloseTo(0.5, 9);
    expect(sliderLevel(sliderPosition(1.25))).toBeCloseTo(1.25, 9);
  });
});
