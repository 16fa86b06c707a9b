// @vitest-environment jsdom
// A fitted zoom drawn on a page as it is attached to its pane. This engine
// has no size observer, as a busy desktop engine whose observer reports
// seconds late: the attach itself must fit.
import { describe, expect, it } from "vitest";
import { PageZoom } from "./pageZoom";
import { fitWidthLevel } from "./zoomLevels";
import { zoomKey } from "./zoomPanes";

const storage = (zoom: object) => {
  const items = new Map([[zoomKey, JSON.stringify(zoom)]]);
  return { getItem: (k: string) => items.get(k) ?? null, setItem: (k: string, v: string) => void items.set(k, v) };
};

/// A tab's scroller, frame and page, `width` pixels wide on screen, its
/// page 794 wide with `rails` beside it.
function tab(width: number, rails: string) {
  const wrap = document.createElement("div");
  const frame = document.createElement("div");
  const page = document.createElement("div");
  if (rails) page.dataset.rails = rails;
  frame.append(page);
  wrap.append(frame);
  document.body.append(wrap);
  const size = { width };
  Object.defineProperty(wrap, "clientWidth", { get: () => size.width });
  Object.defineProperty(wrap, "clientHeight", { get: () => (size.width ? 800 : 0) });
  Object.defineProperty(page, "offsetWidth", { get: () => 794 });
  return { els: { wrap, frame, page: () => page }, page, hide: () => void (size.width = 0) };
}

const space = (rails: number) => ({ paneWidth: 1224, paneHeight: 800, pageWidth: 794, pageHeight: 1123, rails, chromeTop: 54, chromeBottom: 28 });

describe("a page attached to a fitted pane", () => {
  it("is drawn at the fit of its own page, not the level of the tab it covers", () => {
    const zoom = new PageZoom(storage({ level: 1, fit: "width" }));
    const tour = tab(1224, "r");
    zoom.attach("main", tour.els);
    const withRail = fitWidthLevel(space(1));
    expect(zoom.panes.state("main").level).toBeCloseTo(withRail, 6);
    expect(tour.page.style.transform).toBe(`scale(${withRail})`);

    // A new tab without notes covers it.
    tour.hide();
    const fresh = tab(1224, "");
    zoom.attach("main", fresh.els);
    const bare = fitWidthLevel(space(0));
    expect(bare).not.toBeCloseTo(withRail, 2);
    expect(zoom.panes.state("main").level).toBeCloseTo(bare, 6);
    expect(fresh.page.style.transform).toBe(`scale(${bare})`);
  });

  it("keeps a level set by hand", () => {
    const zoom = new PageZoom(storage({ level: 1.25, fit: "none" }));
    const one = tab(1224, "");
    zoom.attach("main", one.els);
    expect(zoom.panes.state("main").level).toBe(1.25);
    expect(one.page.style.transform).toBe("scale(1.25)");
  });
});
